/*
 * Decides from a run type and run value which list pages a site gets, gathers their rows and hands
 * them to the page writers. Both paths, the direct one and the helper with a callback, build the
 * same chain: the person entries first, the compact entries over them, then a ListPagesRun that
 * carries both to the writers. What came of it goes back in a SiteListOutcome: an index page is
 * named there once its writer was called or, for writers that return a number, once that number is
 * positive.
 */
#include "html/sitelists.h"

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/compactentries.h"
#include "html/listpages.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siteoptions.h"
#include "html/siteprepare.h"
#include "html/topancestorpages.h"
#include "platform/db/table.h"
#include "settings/listtemplates.h"

#include <QFileInfo>

#include <functional>

#include <memory>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;

// A null result covers an empty path, a path that is no regular file and a failed open alike, so
// callers test just the pointer.
std::unique_ptr<db::Table> OpenSiteTable(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto t = std::make_unique<db::Table>();
    try {
        // The path is split in two: /tmp/run/set.db becomes database name /tmp/run and table name
        // set.db.
        t->setDatabaseName(QFileInfo(path).absolutePath());
        t->setTableName(QFileInfo(path).fileName());
        t->setReadOnly(true);
        t->open();
    } catch (const std::exception&) {
        return nullptr;
    }
    return t;
}

SiteListOutcome WriteSiteListPages(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                   PageFrame& frame, const SiteLinkTables& links, const SiteListRequest& r) {
    SiteListOutcome out;
    const int v = r.runValue;
    // Integer division makes v / 10 == 3 stand for 30 to 39. Run type 1 with value 35 therefore
    // sets both kekule and stems, value 12 sets stems alone, and run type 0 gets in here with
    // value 4 only.
    const bool kekule = (r.runType == 1 && (v == 1 || v == 2 || v / 10 == 3)) || (r.runType == 0 && v == 4);
    const bool stems = r.runType == 1 && (v / 10 == 1 || v / 10 == 3);
    const bool descendants = r.runType == 2;
    if (!kekule && !stems && !descendants)
        return out;
    PersonEntries entries(db, options, links, r.runType, r.runValue);
    CompactEntries compact(db, options, entries, links);
    ListPagesRun run{db, options, frame, entries, compact, r.status, r.step};
    if (kekule) {
        QList<KekuleRow> rows;
        // Testing v alone is enough: in this branch 2 can come only from run type 1, since run
        // type 0 enters with 4.
        if (v == 2) {
            // The top-ancestor site's table holds each person under its lowest number.
            if (auto t = OpenSiteTable(r.resultTablePath))
                rows = ReadKekuleRows(*t);
        } else {
            // Each pair is a Kekule number and a person number, kept in the order the walk
            // delivers them. If the walk returns false, rows stays empty and no Kekule page is
            // written.
            QList<std::pair<double, int>> ancestors;
            if (CollectKekuleAncestors(db, r.proband, r.generations, r.kekuleStart, ancestors))
                for (const auto& [kek, pn] : ancestors)
                    rows.append({kek, pn, 0, -1});
        }
        out.kekuleRows = int(rows.size());
        if (!rows.isEmpty()) {
            WriteKekuleList(run, rows, options.checked(optid::mPGeschw), v);
            out.indexPages << QStringLiteral("kekindex.htm");
        }
    }
    if (stems) {
        // Hides the PersonEntries of the same name within this block; run was filled before and
        // still carries that one.
        QList<StemEntry> entries;
        if (r.templates) {
            int index = 0, pn = 0;
            QString name;
            double kek = 0;
            // The loop never changes index itself, so it ends only when GetLVitem returns false.
            while (r.templates->GetLVitem(index, pn, name, kek))
                entries.append({name, pn, kek});
        }
        const int generations = familydb::PositiveNumber(options, siteopt::GenCtr);
        // The last digit picks the form of the list, so 13 and 33 both pass 3. A result of zero or
        // less goes into notWritten, with a reason that tells an empty template from one whose
        // persons did not make the list.
        if (WriteStemList(run, entries, v % 10, options.checked(optid::mPGeschw), generations) > 0)
            out.indexPages << QStringLiteral("alvindex.htm");
        else
            out.notWritten.append({QStringLiteral("WriteStemList"), entries.isEmpty()
                                                                       ? QStringLiteral("keine Listenvorlage gewählt")
                                                                       : QStringLiteral("keine Person der Vorlage in der Liste")});
    }
    if (descendants) {
        if (auto t = OpenSiteTable(r.resultTablePath)) {
            WriteDescendantList(run, ReadDescendantRows(*t), v % 10);
            out.indexPages << QStringLiteral("nfgindex.htm");
        }
    }
    return out;
}

namespace {

// Runs `write` with the list writers of a site over the run's result table; nothing when the
// table cannot be read.
SiteListOutcome withSiteListTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
                                  const SiteLinkTables& links, const SiteListRequest& r,
                                  const std::function<void(ListPagesRun&, db::Table&, SiteListOutcome&)>& write) {
    SiteListOutcome out;
    // The table lives until this function returns, so write must not keep the reference it is
    // given.
    auto t = OpenSiteTable(r.resultTablePath);
    if (!t)
        return out;
    PersonEntries entries(db, options, links, r.runType, r.runValue);
    CompactEntries compact(db, options, entries, links);
    ListPagesRun run{db, options, frame, entries, compact, r.status, r.step};
    write(run, *t, out);
    return out;
}

}  // namespace

SiteListOutcome WriteSiteTopAncestors(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                      PageFrame& frame, const SiteLinkTables& links, const SiteListRequest& r) {
    // Capturing by reference works because the callback runs before withSiteListTable returns.
    return withSiteListTable(db, options, frame, links, r, [&](ListPagesRun& run, db::Table& t, SiteListOutcome& out) {
        WriteTopAncestorPages(run, links, t, r.tempFolder);
        out.indexPages << QStringLiteral("spahninx.htm")
                       << (options.checked(QStringLiteral("mFrames")) ? QStringLiteral("spkekindexframes.htm")
                                                                      : QStringLiteral("spkekindex.htm"));
    });
}

SiteListOutcome WriteSiteGenerationIndex(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         PageFrame& frame, const SiteLinkTables& links, const SiteListRequest& r) {
    return withSiteListTable(db, options, frame, links, r, [](ListPagesRun& run, db::Table& t, SiteListOutcome& out) {
        // An empty result is reported with a reason. If the table cannot be opened the callback
        // does not run, and the outcome holds neither a page nor a reason.
        if (WriteGenerationIndex(run, t) > 0)
            out.indexPages << QStringLiteral("nfgregindex.htm");
        else
            out.notWritten.append({QStringLiteral("WriteGenerationIndex"), QStringLiteral("keine Generationen-Zeilen")});
    });
}

}  // namespace html
