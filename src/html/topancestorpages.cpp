/*
 * Picks the top ancestors out of a result table of ancestors, the persons with whom a line of
 * dated fathers ends, and writes their pages of the site. The rows are first reduced to one per
 * person and filtered; the kept list then feeds two outputs. One is an alphabetical index built
 * over two temporary tables, the other a list by Kekule number divided into generations. A menu
 * page linking both comes last. The steps share the run's page frame and move the database's
 * current person, so fields must be read right after positioning.
 */
#include "html/topancestorpages.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/compactentries.h"
#include "html/indexframes.h"
#include "html/namegroups.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "lists/topancestors.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace html {

namespace f = familydb::fields;

namespace {

const QString kTopCopyName = QStringLiteral("_SpAhnen.db");

// One row of the temporary copy: the person, the lowest Kekule number found for them and the sort
// text taken over from the result table.
struct TopRow {
    int pn;
    double kek;
    QString sort;
};

// Creates a table and returns it open, owned by the caller. The definition must be set before
// createTable. Exceptions are not caught here; they reach WriteTopAncestorPages, which then does
// without the alphabetical index.
std::unique_ptr<db::Table> topCreate(const QString& folder, const QString& name, const db::TableDef& def) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->open();
    return t;
}

// The copy of the result table that holds the top ancestors only.
std::unique_ptr<db::Table> topCopyTable(const QString& folder, const QList<TopRow>& rows, familydb::FamilyDatabase& db) {
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 240);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    // PN as second field gives persons with the same sort text a fixed order. The order chosen at
    // the end of this function names the same two fields.
    def.addIndex(QStringLiteral("InxF2"), f::Sort + u';' + f::PN, db::ixCaseInsensitive);
    auto t = topCreate(folder, kTopCopyName, def);
    db::TransactionGuard tx({t.get()});
    for (const TopRow& r : rows) {
        t->append();
        t->setValue(f::PN, r.pn);
        t->setValue(f::Kek, r.kek);
        t->setValue(f::Sort, r.sort);
        t->setValue(f::Gen, int(db.Gen(r.kek)));
        // A row that cannot be posted, such as a second one with the same PN, is given up alone;
        // the rest of the copy is still filled.
        try {
            t->post();
        } catch (const std::exception&) {
            t->cancel();
        }
    }
    tx.commit();
    t->setIndexFieldNames(f::Sort + u';' + f::PN);
    return t;
}

// The name table of the alphabetical index: one row per surname group of the visible top
// ancestors, with its index page (a page closes before the group that brings it above 512
// persons) and its entry number.
std::unique_ptr<db::Table> topNameTable(const QString& folder, db::Table& copy, familydb::FamilyDatabase& db) {
    db::TableDef def;
    def.add(names::Name, db::FieldType::Alpha, 128, true)
        .add(names::FileNr, db::FieldType::Integer)
        .add(names::FN, db::FieldType::Integer)
        .add(names::Anz, db::FieldType::Integer);
    def.addIndex(QStringLiteral("PrimaryIndex"), names::Name, db::ixPrimary | db::ixUnique);
    auto t = topCreate(folder, names::NameTableName, def);
    db::TransactionGuard tx({t.get()});
    for (copy.first(); !copy.eof(); copy.next()) {
        // A person the database does not position on is left out of the group's count, so Anz can
        // be lower than the number of rows in the copy.
        if (!db.GoToValPN(copy.value(f::PN).toInt()))
            continue;
        const QString key = SortGroupKey(copy.value(f::Sort).toString());
        // The first person of a group appends its row with 1, each further one adds 1: three
        // persons with the same key end as one row with Anz 3.
        if (t->findKey({key})) {
            t->edit();
            t->setValue(names::Anz, t->value(names::Anz).toInt() + 1);
            t->post();
            continue;
        }
        t->append();
        t->setValue(names::Name, key);
        t->setValue(names::Anz, 1);
        // After a failed post the group has no row, so the next person with the same key tries to
        // append it again.
        try {
            t->post();
        } catch (const std::exception&) {
            t->cancel();
        }
    }
    tx.commit();
    // A surname of more than 250 top ancestors is cut into sub-groups as in the person index.
    SplitLargeNameGroups(db, *t, copy);
    // Page numbers come after the split because they depend on the final groups and their sizes.
    // Until here the rows filled above carry only name and count.
    db::TransactionGuard pages({t.get()});
    AssignIndexPageNumbers(*t);
    pages.commit();
    return t;
}

// True when the date search started at this person answers with the person itself. Zero and
// negative numbers, as for a missing father, are false without a search.
bool topHasKnownDate(familydb::FamilyDatabase& db, int pn) { return pn > 0 && lists::GetFirstKnownDate(db, pn) == pn; }

}  // namespace

// Returns each top ancestor once, sorted by ascending Kekule number. An empty input gives an empty
// list.
QList<KekuleRow> SelectTopAncestors(familydb::FamilyDatabase& db, const QList<KekuleRow>& rowsIn) {
    // Someone reached over several lines has several rows. Only the lowest number is kept: rows
    // with 24 and 20 for one PN become a single row with 20.
    QHash<int, KekuleRow> lowest;
    for (const KekuleRow& r : rowsIn) {
        auto it = lowest.find(r.pn);
        if (it == lowest.end())
            lowest.insert(r.pn, r);
        else if (r.kek < it->kek)
            it->kek = r.kek;
    }
    QList<KekuleRow> kept;
    for (const KekuleRow& r : std::as_const(lowest)) {
        // GoToPN stands last so that the fields read below belong to this person, wherever the
        // date search has left the table.
        if (r.kek < 1 || !topHasKnownDate(db, r.pn) || !db.GoToPN(r.pn))
            continue;
        // Surname and father are both read before the father's date is searched, as that search
        // may move the current record.
        const QString surname = db.ATab->value(f::FName).toString();
        const int father = db.ATab->value(f::Vater).toInt();
        // The comparison is case-sensitive. The blank in "verh " matters: a surname "verhoeven"
        // stays in, while anything beginning with "NN" goes out.
        if (surname.startsWith(QStringLiteral("verh ")) || surname.startsWith(QStringLiteral("NN")))
            continue;
        // A dated father continues the line, so the child is no end of it. Only his date is tested
        // here, not his name.
        if (father > 0 && topHasKnownDate(db, father))
            continue;
        kept.append(r);
    }
    // The hash gives its rows in no defined order; the generation headings of the Kekule list need
    // them ascending.
    std::sort(kept.begin(), kept.end(), [](const KekuleRow& a, const KekuleRow& b) { return a.kek < b.kek; });
    return kept;
}

// Writes the alphabetical index, the Kekule list with its index page and the menu, and returns the
// counts. The result table is walked to its end, so its position is not kept.
TopAncestorPagesResult WriteTopAncestorPages(ListPagesRun& run, const SiteLinkTables& links, db::Table& resultTable,
                                             const QString& tempFolder) {
    TopAncestorPagesResult result;
    PageFrame& frame = run.frame;
    QList<KekuleRow> rows;
    // The selection works on rows without sort text, so the texts are kept by PN and joined again
    // when the copy is filled.
    QHash<int, QString> sorts;
    for (resultTable.first(); !resultTable.eof(); resultTable.next()) {
        const int pn = resultTable.value(f::PN).toInt();
        rows.append({resultTable.value(f::Kek).toDouble(), pn, 0, -1});
        sorts.insert(pn, resultTable.value(f::Sort).toString());
    }
    if (run.status)
        run.status(QStringLiteral("SpitzenAhnen-Vorbereitungen"), int(rows.size()));
    QList<KekuleRow> top = SelectTopAncestors(run.db, rows);
    result.persons = int(top.size());

    // Alphabetical index over a copy of the top ancestors and a name table of its own.
    const QString folder = tempFolder.isEmpty() ? QDir::tempPath() + u'/' : tempFolder;
    QDir().mkpath(folder);
    {
        QList<TopRow> copyRows;
        for (const KekuleRow& r : top)
            copyRows.append({r.pn, r.kek, sorts.value(r.pn)});
        std::unique_ptr<db::Table> copy;
        std::unique_ptr<db::Table> nameTable;
        try {
            copy = topCopyTable(folder, copyRows, run.db);
            nameTable = topNameTable(folder, *copy, run.db);
        } catch (const std::exception&) {
            // If either table fails, both are given up and only the alphabetical index is missing;
            // the Kekule list needs neither.
            copy.reset();
            nameTable.reset();
        }
        if (copy && nameTable) {
            if (run.status)
                run.status(QStringLiteral("SpitzenAhnen-IndexSeiten werden erstellt"), copy->recordCount());
            // A copy of the link tables with the name table exchanged, so that the index follows
            // the groups of the top ancestors and the caller's tables stay as they are. It points
            // into nameTable and must not outlive this block.
            SiteLinkTables own = links;
            own.names = nameTable.get();
            copy->setIndexFieldNames(f::Sort + u';' + f::PN);
            PersonPagesRun pages{run.db, run.options, frame, run.entries, own, *copy, run.step};
            // Must run before the list pages, which take its result as an argument.
            result.indexed = WriteIndexPages(pages, QStringLiteral("SpitzenAhnen"), QStringLiteral("m"));
            WriteIndexListPages(pages, *nameTable, QStringLiteral("SpitzenAhnen (alphabetisch)"), QStringLiteral("m"),
                                result.indexed, QStringLiteral("SpitzenAhnen-Verzeichnis"), QStringLiteral("spaninx.htm"));
        }
        db::dropRunTable(nameTable);
        db::dropRunTable(copy);
    }

    // The list by Kekule number.
    if (run.status)
        run.status(QStringLiteral("SpitzenAhnen-Liste (Kekule) wird erstellt"), int(top.size()));
    const QString pageFolder = frame.folders().html;
    const QString images = frame.folders().images;
    NumberedPageSequence seq(run, QStringLiteral("skek"), QStringLiteral("SpitzenAhnenliste nach Kekule"));
    QStringList index;
    // No generation has this value, so the first person always opens a group with its heading.
    int gen = INT_MIN;
    for (KekuleRow& r : top) {
        if (run.step)
            run.step();
        const int g = int(run.db.Gen(r.kek));
        if (g != gen) {
            // The group is announced before its heading is written, and the page file is asked for
            // after that, so the index link names the page that holds the anchor.
            seq.group();
            frame.line(QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#FAE29A\">"));
            frame.line(frame.headingBoxStart() + QStringLiteral("<span><a name=\"gen") + QString::number(g) +
                       QStringLiteral("\"></a>") + QString::number(g) + QStringLiteral(". Generation</span>") +
                       frame.headingBoxEnd());
            frame.line(QStringLiteral("</td></tr></table>"));
            index << QStringLiteral("<a href=\"") + seq.pageFile() + QStringLiteral("#gen") + QString::number(g) +
                         QStringLiteral("\">") + QString::number(g) + QStringLiteral(". Generation</a>");
            gen = g;
        }
        QString entry = run.compact.CompactPersonEntry(r.pn, pageFolder, images) + run.entries.IndexMarriagesHtml(r.pn);
        entry.remove(QStringLiteral(" class=\"nf_mini\""));
        // The generation is padded to two digits, 7 becoming "07". The fixed format without
        // decimals keeps large Kekule numbers whole: by default 1048576 would appear as
        // 1.04858e+06.
        frame.line(QStringLiteral("<br><b>") + QString::number(g).rightJustified(2, u'0') + QStringLiteral("&nbsp;&nbsp;") +
                   QString::number(r.kek, 'f', 0) + QStringLiteral("</b> ") + entry);
        frame.line(QStringLiteral("<br>&nbsp;"));
        r.num = seq.page();
        seq.entry();
    }
    if (seq.page() < 0) {
        // No top ancestor: one page says so, so that the index and the menu lead somewhere.
        seq.group();
        frame.line(QStringLiteral("<p>Keine SpitzenAhnen gefunden.</p>"));
    }
    // The sequence is finished before its page count is read.
    seq.finish();
    result.listPages = seq.pagesWritten();
    const QString closing = QStringLiteral("<hr><i>") + QString::number(result.persons) +
                            QStringLiteral(" Personen</i><br><br>Zur&uuml;ck zu <a href=\"spahninx.htm\">\"SpitzenAhnen\"</a>.");
    // With frames only the top-ancestor menu leads to this index, through its frame set.
    WriteListIndexPage(run, QStringLiteral("spkekindex"), QStringLiteral("SpitzenAhnenliste (Kekule)"), index, closing,
                       false);
    WriteTopAncestorMenu(run);
    return result;
}

// Writes the menu page with the links to both lists. If the head cannot be written, the page is
// left out without a message from here.
void WriteTopAncestorMenu(ListPagesRun& run) {
    PageFrame& frame = run.frame;
    if (run.status)
        run.status(QStringLiteral("SpitzenAhnenIndex wird erstellt"), 0);
    const bool frames = run.options.checked(QStringLiteral("mFrames"));
    // "spahninx.htm" is this menu, and the Kekule index links back to it by that name; the
    // alphabetical list uses "spaninx", without the h.
    if (!frame.WriteHtmlHead(frames ? 144 : 129, QStringLiteral("spahninx.htm"), QStringLiteral("SpitzenAhnen")))
        return;
    if (frames) {
        // The page opens in the menu frame; its links open the lists there.
        frame.line(QStringLiteral("<base target=\"left\">"));
        frame.line(QStringLiteral("</head>"));
        // The body tag is left open here; the single ">" below ends it, with frames as without.
        frame.text(QStringLiteral("<body"));
    }
    frame.line(QStringLiteral(">"));
    // Written after the body tag is closed. The timer calls vlnt_Call about three times a second.
    if (run.options.checked(QStringLiteral("mZMark")))
        frame.line(QStringLiteral(
            "<script type=\"text/javascript\">var aktiv = window.setInterval(\"vlnt_Call()\", 333);</script> "));
    frame.WritePageHeading(QStringLiteral("SpitzenAhnen"));
    const QString paragraph =
        QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt; line-height:1.5em\"><font size=\"3\">");
    frame.line(paragraph);
    frame.line(frames ? QStringLiteral("<span><a href=\"spaninxframes.htm\" target=\"left\">Alphabetische Liste</a></span><br>")
                      : QStringLiteral("<span><a href=\"spaninxunten.htm\">Alphabetische Liste</a></span>&nbsp;"));
    frame.line(QStringLiteral("</font></p>"));
    frame.line(paragraph);
    // Both targets are built on the name "spkekindex" that WriteTopAncestorPages gives its index
    // page; a change there must be repeated here.
    frame.line(frames ? QStringLiteral("<span><a href=\"spkekindexframes.htm\" target=\"left\">Kekule-Liste</a></span><br>")
                      : QStringLiteral("<span><a href=\"spkekindex.htm\">Kekule-Liste</a></span><br>"));
    frame.line(QStringLiteral("</font></p>"));
    frame.line(QStringLiteral("<hr>"));
    frame.WriteHtmlFooter(0);
}

}  // namespace html
