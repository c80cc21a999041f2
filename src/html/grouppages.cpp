/*
 * Turns saved groups into web pages. For a group it copies the rows of the listed tables into one
 * scratch table and notes name and visible-person count of the elements in a second. The page
 * writers then read both, with the group's own option values laid over the run's options.
 * Callbacks on the page run add a kinship or memo lead-in to a person and a succession chart after
 * an element. The scratch tables must be filled and committed before pages are written and are
 * dropped before the next group, while the page numbering runs on.
 */
#include "html/grouppages.h"

#include "charts/graphrender.h"
#include "common/fileservices.h"
#include "common/showmessage.h"
#include "exchange/commandrunner.h"
#include "html/sitetext.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/classpages.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/sitetables.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QFileInfo>

namespace html {

namespace f = familydb::fields;

namespace {

// The groups share this one fixed name, so a round has to drop the table before the next round
// creates it again.
const QString kGroupNameTable = QStringLiteral("_GrpAuxi.db");

// The query window's options while a group's index pages are written: the group's own
// "Folge-Verw." and "MemoText", never bold lead-ins.
class GroupQueryOptions : public familydb::OptionSource {
public:
    // Keeps a reference to the base options, so the base must outlive this object; the two group
    // flags are copied.
    GroupQueryOptions(const familydb::OptionSource& base, const lists::familybook::BookGroup& g)
        : base_(base), followKinship_(g.followKinship), tableMemo_(g.tableMemo) {}
    bool checked(const QString& id) const override {
        if (id == reports::options::mFolgeVerw)
            return followKinship_;
        if (id == reports::options::mKTabMemo)
            return tableMemo_;
        if (id == reports::options::mVorlauffett)
            return false;
        return base_.checked(id);
    }
    int number(const QString& id) const override { return base_.number(id); }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    const familydb::OptionSource& base_;
    bool followKinship_, tableMemo_;
};

// The chart options of the succession charts: the first output format, no pictures in the
// person boxes, the arrows of the settings' third kind.
class SuccessionChartOptions : public familydb::OptionSource {
public:
    explicit SuccessionChartOptions(const familydb::OptionSource& base) : base_(base) {}
    bool checked(const QString& id) const override {
        return id == charts::graphoptions::pBilder ? false : base_.checked(id);
    }
    // Both answers are positions counted from zero: 0 is the first output format, 2 the third
    // arrow kind.
    int number(const QString& id) const override {
        if (id == charts::graphoptions::FrmGrp)
            return 0;
        if (id == charts::graphoptions::pPfeilBlk)
            return 2;
        return base_.number(id);
    }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    const familydb::OptionSource& base_;
};

// The succession chart of one element (its visible persons, in the element's order) into the
// html folder; the lines that link it, empty when the element has fewer than two visible
// persons. A failure is told once per run.
QStringList groupSuccessionChart(GroupPagesRun& run, const QString& elementPath, bool extended, bool& failureShown) {
    const QString folder = run.db.state().DatabaseDir;
    db::Table source;
    source.setTableName(elementPath);
    source.setReadOnly(true);
    std::unique_ptr<db::Table> visible;
    // rows carries the outcome: the number of visible persons copied, or -1 once copying or
    // drawing has failed. With 0 or 1 no chart is drawn and no message appears. first is the
    // person who names the chart file.
    int first = 0, rows = 0;
    try {
        source.open();
        // A table without person numbers is not treated as a failure. The scratch table does not
        // exist at this point, so the early return leaves nothing to drop.
        if (!source.hasField(f::PN))
            return {};
        // The chart reads a table: only the persons the site may show go into it.
        visible = std::make_unique<db::Table>();
        visible->setDatabaseName(folder);
        visible->setTableName(QStringLiteral("_AbfScr.db"));
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Kek, db::FieldType::Number)
            .add(f::Sort, db::FieldType::Alpha, 240)
            .add(f::Memo, db::FieldType::Memo, 1);
        visible->setDefinitionForCreate(d);
        visible->createTable();
        visible->open();
        db::TransactionGuard tx({visible.get()});
        for (source.first(); !source.eof(); source.next()) {
            // A person who is skipped here counts neither for rows nor for first, so an element
            // with five rows and one visible person gets no chart.
            const int pn = source.value(f::PN).toInt();
            if (pn <= 0 || !run.db.GoToValPN(pn))
                continue;
            if (rows++ == 0)
                first = pn;
            visible->append();
            visible->setValue(f::PN, pn);
            // Kinship value, sort text and memo are optional in the element's table; a missing
            // column leaves the field unset instead of failing the chart.
            if (source.hasField(f::Kek))
                visible->setValue(f::Kek, source.value(f::Kek).toDouble());
            if (source.hasField(f::Sort))
                visible->setValue(f::Sort, source.value(f::Sort));
            if (source.hasField(f::Memo))
                visible->setValue(f::Memo, source.value(f::Memo));
            visible->post();
        }
        tx.commit();
        // The chart is handed a path, not this object, so the rows are committed and the table
        // closed before RunChart reads it.
        visible->close();
    } catch (const std::exception&) {
        // Replaces a count already reached, so a copy that broke off halfway is reported and not
        // drawn as if it were complete.
        rows = -1;
    }
    QStringList lines;
    if (rows > 1) {
        const SuccessionChartOptions chartOptions(run.options);
        charts::ChartRequest c;
        c.tag = extended ? 81 : 80;
        // Paths are joined by plain concatenation, so both folders must end in a separator. With
        // person 17 first, the graph file is ABF_17.gdot in the html folder.
        c.sourceTable = folder + QStringLiteral("_AbfScr.db");
        c.gdotPath = run.frame.folders().html + QStringLiteral("ABF_") + QString::number(first) + QStringLiteral(".gdot");
        exchange::CommandRunner runner;
        const charts::RenderResult r = charts::RunChart(run.db, chartOptions, ui::interaction(), runner, c);
        // A result without a picture counts as a failure too, because there would be no file to
        // link. The link holds the bare file name, so it resolves in the folder of the page
        // itself.
        if (r.ok && !r.picture.isEmpty())
            lines << QStringLiteral("<dd>&nbsp;</dd><dd><a href=\"") + EscapeAttribute(QFileInfo(r.picture).fileName()) +
                         QStringLiteral("\">Abfolge-Grafik</a></dd><dd>&nbsp;</dd>");
        else
            rows = -1;
    }
    if (rows < 0 && !failureShown) {
        failureShown = true;
        ShowMessageKind(QStringLiteral("Gruppen: Abfolge-Fehler"), 2);
    }
    // Reached after a failure as well, so a half-filled table is also removed. The pointer is
    // still null when the source table could not be opened.
    if (visible)
        db::dropRunTable(visible);
    return lines;
}

// The element's name as the index shows it: the table name without ".db" and a leading "@"
// word; a "!" would cut the group key, so it stands as "|".
QString groupElementName(const QString& entry) {
    QString name = TableNameFromText(QFileInfo(entry).fileName()).trimmed();
    // If the shortening leaves nothing, the file's own base name stands in, so the element does
    // not start its sort key with an empty name.
    if (name.isEmpty())
        name = QFileInfo(entry).completeBaseName();
    // "A!B" becomes "A|B"; otherwise the first "!" in the key "A!B!sort" would end the element
    // name after "A".
    name.replace(u'!', u'|');
    return name;
}

}  // namespace

// Index 3 gives "_Grp03_" plus the reduced title. The index keeps two groups apart whose titles
// reduce to the same stem; from 100 on the number simply grows to three digits.
QString GroupTableName(int index, const QString& title) {
    return QStringLiteral("_Grp") + QString::number(index).rightJustified(2, u'0') + u'_' + SafeTableStem(title) +
           QStringLiteral(".db");
}

int WriteGroupPages(GroupPagesRun& run, const QList<lists::familybook::BookGroup>& groups) {
    if (groups.isEmpty())
        return 0;
    const QString folder = run.db.state().DatabaseDir;
    PageFrame& frame = run.frame;
    frame.setPageFolder(frame.folders().html);
    // Stays outside the loop so that a later group goes on counting where the one before stopped;
    // resetting it would let the groups' page numbers meet.
    int pageBase = 0;
    int listed = 0;
    for (int i = 0; i < groups.size(); ++i) {
        const lists::familybook::BookGroup& g = groups.at(i);
        if (run.status)
            run.status(g.title + QStringLiteral("-Vorbereitungen"), 2 * static_cast<int>(g.tables.size()));
        const QString tableName = GroupTableName(i, g.title);
        std::unique_ptr<db::Table> k = CreateIndexRowsTable(folder, tableName, IndexRowsLayout::Group);
        std::unique_ptr<db::Table> names = CreateIndexNameTable(folder, kGroupNameTable);
        // Bit values: 1 kinship, 2 memo, 4 succession chart. A group with kinship and chart but no
        // memo gets 1 + 4 = 5.
        const int flags = (g.followKinship ? 1 : 0) + (g.tableMemo ? 2 : 0) + (g.successionChart ? 4 : 0);
        int total = 0;
        {
            // One transaction covers both tables. The block ends it before the page writers below
            // start reading them.
            db::TransactionGuard tx({k.get(), names.get()});
            for (int j = 0; j < g.tables.size(); ++j) {
                // Entries are bare names of the database folder (the group validation saw to it).
                const QString entry = QFileInfo(g.tables.at(j)).fileName();
                const QString element = groupElementName(entry);
                int visible = 0;
                const QString path = db::findFileNoCase(folder, entry);
                if (!entry.isEmpty() && QFileInfo(path).isFile()) {
                    db::Table source;
                    source.setTableName(path);
                    source.setReadOnly(true);
                    try {
                        source.open();
                    } catch (const std::exception&) {
                    }
                    // A table that failed to open is not active and is passed over like one
                    // without person numbers. Its element still gets a name row, with a count of
                    // 0.
                    if (source.isActive() && source.hasField(f::PN)) {
                        const bool hasKek = source.hasField(f::Kek), hasSort = source.hasField(f::Sort),
                                   hasMemo = source.hasField(f::Memo);
                        for (source.first(); !source.eof(); source.next()) {
                            const int pn = source.value(f::PN).toInt();
                            if (pn > 0 && run.db.GoToValPN(pn))
                                ++visible;
                            // The row is appended whether or not the person was counted above, so
                            // this table alone does not tell who is visible.
                            k->append();
                            k->setValue(f::PN, pn);
                            k->setValue(f::Kek, hasKek ? source.value(f::Kek).toDouble() : 0.0);
                            // Element name and the row's own sort text form one key, as in
                            // "Cousins!Miller". The "!" is the cut between them and is written
                            // even when the source has no sort column.
                            k->setValue(f::Sort, element + u'!' + (hasSort ? source.value(f::Sort).toString() : QString()));
                            // Elements are numbered from 1. The same number goes into the name
                            // table and comes back as the argument of afterGroup, so the three
                            // must change together.
                            k->setValue(f::Num, j + 1);
                            k->setValue(f::Gen, flags);
                            if (hasMemo)
                                k->setValue(f::Memo, source.value(f::Memo));
                            try {
                                k->post();
                            } catch (const std::exception&) {
                                k->cancel();  // dropped, still counted for its element
                            }
                        }
                    }
                }
                // Written for a missing or unreadable table too, so the element numbers in this
                // table keep matching the positions in the group's list.
                names->append();
                names->setValue(names::Name, element);
                names->setValue(names::Anz, visible);
                names->setValue(names::FN, j + 1);
                try {
                    names->post();
                } catch (const std::exception&) {
                    names->cancel();
                }
                total += visible;
                if (run.step)
                    run.step();
            }
            // Needs the name rows complete, because the page numbers are given out over the whole
            // table; the return value moves the base on for the next group.
            pageBase += AssignIndexNamePages(*names, pageBase);
            tx.commit();
        }
        k->setIndexName(QString());
        // Works on a copy, since names belongs to this round: a pointer left in run.links would
        // dangle once the table is dropped.
        SiteLinkTables links = run.links;
        links.names = names.get();
        const GroupQueryOptions groupOptions(run.options, g);
        PersonEntries entries(run.db, groupOptions, links, run.runType, run.runValue);
        if (run.status)
            run.status(g.title + QStringLiteral("-IndexSeiten werden erstellt"), total);
        PersonPagesRun pages{run.db, groupOptions, frame, entries, links, *k, run.step};
        // The lead-ins of the group's persons: the kinship to the persons listed before, the
        // memo of the element's row.
        db::Table* rows = k.get();
        // rows is read at its current record, so the callback relies on the page writer standing
        // on the row of person pn when it calls. The captured objects live until the end of this
        // round, as pages does.
        pages.leadIn = [&run, &entries, rows](int pn, int previous, int beforePrevious) {
            if (!run.options.checked(QStringLiteral("mGrupp")))
                return QString();
            // The row brings its group's flags along, so bits 1 and 2 are tested here as they were
            // stored when the table was filled.
            const int groupFlags = rows->value(f::Gen).toInt();
            QString leadIn;
            if (groupFlags & 1) {
                const QString kinship = reports::entries::KinshipText(entries.phrases(), previous, pn, beforePrevious);
                if (!kinship.isEmpty())
                    // The converter escapes the text and turns RTF marks into HTML.
                    leadIn = RtfToHtml(kinship + u':') + QStringLiteral("<br>");
                // The kinship lookup deals with the earlier persons as well, so the database is
                // set to the listed person again before the page goes on with it.
                run.db.GoToPN(pn);
            }
            if (groupFlags & 2) {
                const QString memo = rows->value(f::Memo).toString().trimmed();
                if (!memo.isEmpty())
                    leadIn += RtfToHtml(memo);
            }
            return leadIn;
        };
        // The succession chart of each element after its persons.
        const bool withCharts = run.options.checked(QStringLiteral("mAbfolg")) && g.successionChart;
        const bool extended = run.options.checked(QStringLiteral("mAbfErw"));
        // Lives for one group: several failing charts of a group give one message, and the next
        // group may report again.
        bool failureShown = false;
        if (withCharts)
            pages.afterGroup = [&](int element) -> QStringList {
                // The number counts from 1, so element 1 is tables.at(0); 0 or a number past the
                // end gives no chart instead of an index out of range.
                if (element <= 0 || element > g.tables.size())
                    return {};
                const QString path = db::findFileNoCase(folder, QFileInfo(g.tables.at(element - 1)).fileName());
                return QFileInfo(path).isFile() ? groupSuccessionChart(run, path, extended, failureShown) : QStringList();
            };
        // The element list first names the element pages; both need the persons counted.
        const int n = WriteIndexPages(pages, g.title, QStringLiteral("j"));
        listed += n;
        WriteIndexListPages(pages, *names, g.title, QStringLiteral("j"), total, g.title + QStringLiteral("-Verzeichnis"),
                            QStringLiteral("gninx") + QString::number(i).rightJustified(2, u'0') + QStringLiteral(".htm"));
        // Both tables have been in use up to the list pages, so they go last.
        db::dropRunTable(names);
        db::dropRunTable(k);
    }
    if (run.status)
        run.status(QStringLiteral("Gruppenseiten abgeschlossen"), 0);
    return listed;
}

}  // namespace html
