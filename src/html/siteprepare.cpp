/*
 * Builds and adjusts the result tables that decide which persons a site run covers. Person numbers
 * are first gathered in memory, from an ancestor walk, the template entries or another result
 * table; the family database then moves to one person after another while rows and sort keys are
 * written. The keys are read from the person the database stands on, so a key is written only
 * after the move to that person succeeded. ResortSiteTable comes later, in the run itself, and
 * replaces these keys by those of the chosen sort option. Refusals reach the caller as -1, false
 * or an empty path.
 */
#include "html/siteprepare.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personcircle.h"
#include "lists/ancestorlist.h"
#include "lists/descendanthelp.h"
#include "lists/kekulewalk.h"
#include "lists/topancestors.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "settings/listtemplates.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

namespace html {

namespace f = familydb::fields;

namespace {

// SiteRun::finishRun removes a file of this name from the temp folder at the end of the run, so a
// change of the name has to be made there too.
const QString kKekuleWorkTableName = QStringLiteral("_KkScr.db");

// An existing table by its path, ordered by PN (its primary index).
std::unique_ptr<db::Table> openTable(const QString& path, bool readOnly) {
    // A missing file, a table that does not open, one without PN and one without a usable PN index
    // all end as nullptr, so callers need a single test.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(QFileInfo(path).absolutePath());
    t->setTableName(QFileInfo(path).fileName());
    t->setReadOnly(readOnly);
    try {
        t->open();
        if (!t->hasField(f::PN))
            return nullptr;
        t->setIndexFieldNames(f::PN);
    } catch (const std::exception&) {
        return nullptr;
    }
    return t;
}

// The person shown comes back whatever the preparation did with Ahnen.db.
class ShownPersonGuard {
public:
    // Declare it as the first local of a function: locals are destroyed in reverse order, so the
    // return to the person comes after the other guards and tables there have gone.
    explicit ShownPersonGuard(familydb::FamilyDatabase& db) : db_(db), pn_(db.state().CurrentPN) {}
    ~ShownPersonGuard() {
        // A number of 0 or below means no person was shown at the start, so there is nothing to go
        // back to.
        if (pn_ > 0)
            db_.GoToPN(pn_);
    }
    ShownPersonGuard(const ShownPersonGuard&) = delete;
    ShownPersonGuard& operator=(const ShownPersonGuard&) = delete;

private:
    familydb::FamilyDatabase& db_;
    int pn_;
};

}  // namespace

// Needs ATab on the wanted person. The " !" after each part keeps the parts apart in the sorted
// text: a surname normalized to Muster, the given name Anna and a birth on 1 March 1850 give
// "Muster !Anna !1850.03.01 !".
QString SiteSortKey(familydb::FamilyDatabase& db) {
    return reports::NormalizeSurname(db.ATab->value(f::FName).toString()) + QStringLiteral(" !") +
           db.ATab->value(f::VName).toString() + QStringLiteral(" !") + reports::BirthSortDate(db) + QStringLiteral(" !");
}

// One phrase context serves all keys of the object, so resorting a large table does not set it up
// again for each row.
SiteSortKeys::SiteSortKeys(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), ctx_(std::make_unique<reports::phrases::PhraseContext>(db, options)) {}

// Defined here because the header only forward-declares PhraseContext, and the unique_ptr needs
// the complete type to delete it.
SiteSortKeys::~SiteSortKeys() = default;

// Returns an empty key when the context does not take the current person; ResortSiteTable reads
// that as "leave the row alone". Unlike SiteSortKey, the surname here follows the family-name rule
// of the settings.
QString SiteSortKeys::HtmlSortKey(int sortItem) {
    const QString bang = QStringLiteral(" !");
    if (!ctx_->TakeCurrentPerson())
        return QString();
    const QString surname = reports::NormalizeSurname(reports::phrases::SurnameByRule(*ctx_));
    const QString birth = reports::BirthSortDate(db_);
    if (sortItem == 1)
        return surname + bang + birth + bang;
    return surname + bang + ctx_->person().VName + bang + birth + bang;
}

int ResortSiteTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& k, int sortItem,
                    const std::function<void()>& onStep) {
    ShownPersonGuard shown(db);
    SiteSortKeys keys(db, options);
    int rewritten = 0;
    // The loop rewrites Sort, so the cursor must not run in Sort order: a changed key would move
    // the row and the loop could skip it or meet it again.
    k.setIndexFieldNames(f::PN);
    db::TransactionGuard tx({&k});
    for (k.first(); !k.eof(); k.next()) {
        if (onStep)
            onStep();
        // A row whose person is not found keeps its old key and is not counted in the answer.
        if (!db.GoToPN(k.value(f::PN).toInt()))
            continue;
        const QString key = keys.HtmlSortKey(sortItem);
        if (key.isEmpty())
            continue;  // a hidden person keeps the key it came with
        k.edit();
        k.setValue(f::Sort, key);
        k.post();
        ++rewritten;
    }
    tx.commit();
    return rewritten;
}

bool CollectKekuleAncestors(familydb::FamilyDatabase& db, int proband, int generations, double start,
                            QList<std::pair<double, int>>& ancestors) {
    ancestors.clear();
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    lists::KekuleWalk walk(db, tables, ui::interaction());
    if (!walk.BuildKekuleWorkTable(proband, generations, start < 1 ? 1 : start))
        return false;
    tables.OpenKekuleWorkTable();
    if (db::Table* k = tables.KTab()) {
        // The empty index name selects the primary index. MarkAncestorsInTable depends on the
        // numbers arriving in ascending order.
        k->setIndexName(QString());
        for (k->first(); !k->eof(); k->next())
            ancestors.append({k->value(f::Kek).toDouble(), k->value(f::PN).toInt()});
    }
    // The pairs are copied into the list by now, so the walk's tables can go before a caller makes
    // tables of its own.
    tables.dropRunTables();
    return true;
}

int BuildAncestorSiteTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path) {
    ShownPersonGuard shown(db);
    QList<std::pair<double, int>> ancestors;
    if (!CollectKekuleAncestors(db, proband, generations, start, ancestors))
        return -1;
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    tables.CreateResultTable(path);
    db::Table* result = tables.KTab();
    int entered = 0;
    if (result) {
        // AddResultRow leaves out hidden persons and a person met twice (pedigree collapse).
        db::TransactionGuard tx({result});
        for (const auto& [kek, pn] : ancestors) {
            if (!db.GoToValPN(pn))
                continue;  // a hidden ancestor is not part of the site
            tables.AddResultRow(pn, SiteSortKey(db), kek);
        }
        tx.commit();
        // Counted from the table and not from the walk: an ancestor listed under both 8 and 12 is
        // two entries in the list but one row here.
        entered = result->recordCount();
    }
    work.closeListTable();
    tables.dropRunTables();
    return entered;
}

// Works in two passes over the table at the given path: the first sets every Kek to 0, the second
// enters the numbers of the walk. Persons who are not ancestors stay in the table with Kek 0.
int MarkAncestorsInTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path) {
    ShownPersonGuard shown(db);
    QList<std::pair<double, int>> ancestors;
    if (!CollectKekuleAncestors(db, proband, generations, start, ancestors))
        return -1;
    auto k = openTable(path, false);
    if (!k || !k->hasField(f::Kek))
        return -1;
    QSet<int> found;
    db::TransactionGuard tx({k.get()});
    for (k->first(); !k->eof(); k->next()) {
        // Numbers left from an earlier proband must go first, since the second pass takes any
        // value other than 0 as already numbered. Kek is not part of the PN order, so the edits
        // move no row.
        k->edit();
        k->setValue(f::Kek, 0);
        k->post();
    }
    // The walk lists numbers in ascending order: a person of several numbers keeps the first.
    for (const auto& [kek, pn] : ancestors) {
        // Leaves out ancestors who are not in the table, and later numbers of one already marked:
        // with 8 and 12 for the same person, 8 stays.
        if (!k->findKey({pn}) || k->value(f::Kek).toDouble() != 0)
            continue;
        k->edit();
        k->setValue(f::Kek, kek);
        k->post();
        found.insert(pn);
    }
    tx.commit();
    return int(found.size());
}

QString BuildTopAncestorSiteTable(familydb::FamilyDatabase& db, int proband, double start, const QString& tempFolder,
                                  int* persons) {
    ShownPersonGuard shown(db);
    if (persons)
        *persons = 0;
    const lists::TopAncestorWalk walk = lists::CollectTopAncestors(db, proband, 53, start < 1 ? 1 : start, true);
    const QString path = lists::TopAncestorTablePath(db, proband);
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    tables.CreateResultTable(path);
    db::Table* result = tables.KTab();
    if (!result)
        return QString();
    {
        db::TransactionGuard tx({result});
        int num = 0;
        for (const lists::TopAncestor& a : walk.persons) {
            if (!db.GoToValPN(a.pn))
                continue;
            tables.AddResultRow(a.pn, SiteSortKey(db), a.kek);
            // AddResultRow may have entered nothing, so the row is looked up before it gets its
            // Num. Hidden persons use up no number: if the second of three is hidden, the others
            // get 1 and 2.
            if (result->findKey({a.pn}) && result->hasField(f::Num)) {
                result->edit();
                result->setValue(f::Num, ++num);
                result->post();
            }
        }
        tx.commit();
    }
    const int rows = result->recordCount();
    // The Kekule work table of the top-ancestor pages: Kek, PN and Num of every row.
    if (!tempFolder.isEmpty()) {
        db::Table kk;
        kk.setDatabaseName(tempFolder);
        kk.setTableName(kKekuleWorkTableName);
        db::TableDef d;
        d.add(f::Kek, db::FieldType::Number, 0, true)
            .add(f::PN, db::FieldType::Integer, 0, true)
            .add(QStringLiteral("num"), db::FieldType::Integer)
            .add(QStringLiteral("nro"), db::FieldType::Integer);
        // The unique key on Kek is what makes the post below fail for a second row of the same
        // number.
        d.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
        d.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
        d.addIndex(QStringLiteral("InxPNKek"), f::PN + u';' + f::Kek, db::ixCaseInsensitive);
        kk.setDefinitionForCreate(d);
        kk.createTable();
        kk.open();
        db::TransactionGuard tx({&kk});
        for (result->first(); !result->eof(); result->next()) {
            kk.append();
            kk.setValue(f::Kek, result->value(f::Kek));
            kk.setValue(f::PN, result->value(f::PN));
            kk.setValue(QStringLiteral("num"), result->value(f::Num));
            kk.setValue(QStringLiteral("nro"), 0);
            try {
                kk.post();
            } catch (const std::exception&) {
                kk.cancel();  // two top ancestors of one number keep the first
            }
        }
        tx.commit();
        kk.close();
    }
    work.closeListTable();
    tables.dropRunTables();
    if (persons)
        *persons = rows;
    // An empty path tells preparePersonSet to stop with its message, so a table without rows is
    // not handed on to the run.
    return rows > 0 ? path : QString();
}

// The numbers are copied out and the table is closed on return, so AddAdditionalPersons can open
// the same file for writing afterwards.
QList<int> ResultTablePersons(const QString& path) {
    QList<int> pns;
    auto t = openTable(path, true);
    if (!t)
        return pns;
    // Tries the index on Sort and PN first, then the one on Sort alone. If neither exists, the PN
    // order set by openTable remains and the list is still complete.
    for (const QString& fields : {f::Sort + u';' + f::PN, f::Sort}) {
        try {
            t->setIndexFieldNames(fields);
            break;
        } catch (const std::exception&) {
        }
    }
    for (t->first(); !t->eof(); t->next())
        pns << t->value(f::PN).toInt();
    return pns;
}

int BuildDescendantSiteTable(familydb::FamilyDatabase& db, settings::ListTemplates* templates, int value, int proband,
                             int generations, const QString& tablePath, const QString& path) {
    ShownPersonGuard shown(db);
    // The tens digit is the start mode: 23 gives mode 2, the template's founders limited to the
    // current table. Build below receives the undivided value.
    const int mode = value / 10;
    QList<int> starts;
    QList<int> tablePersons;
    if (mode == lists::StartAtPerson) {
        starts << proband;
    } else {
        if (!templates) {
            ui::interaction().showMessage(2, QStringLiteral("GetLV2item: Es ist keine Listenvorlage definiert!"));
            return -1;
        }
        int index = 0, pn = 0;
        QString name;
        if (templates->entries(settings::TemplateKind::Descendants).isEmpty()) {
            templates->GetLV2item(index, pn, name);  // shows that no template is defined
            return -1;
        }
        // GetLV2item moves index on by itself and ends the loop with false; entries without a
        // person number are passed over. SiteRun::preparePersonSet reads the tree probands with
        // the same loop.
        while (templates->GetLV2item(index, pn, name))
            if (pn > 0)
                starts << pn;
        if (mode == lists::StartAtFoundersInTable)
            tablePersons = ResultTablePersons(tablePath);
    }
    reports::ReportOutput report(db, db.options(), ui::interaction());
    reports::ListAppendices appendices(db, report);
    lists::ListRun run{db, report, appendices, ui::interaction(), {}};
    lists::DescendantHelpTable help(run);
    const int rows = help.Build(value, starts, tablePersons, generations, path);
    appendices.work().closeListTable();
    // The help table's Sort lacks the marks of the site's key on rows of unknown birth; the
    // site's key is written to every row, so that the numbering groups by surname.
    if (auto t = openTable(path, false)) {
        // openTable has set the PN order, so writing Sort moves no row under the cursor. If the
        // table cannot be opened here, it keeps the keys that Build gave it.
        db::TransactionGuard tx({t.get()});
        for (t->first(); !t->eof(); t->next()) {
            if (!db.GoToPN(t->value(f::PN).toInt()))
                continue;
            t->edit();
            t->setValue(f::Sort, SiteSortKey(db));
            t->post();
        }
        tx.commit();
    }
    return rows;
}

int MergeIntoResultTable(familydb::FamilyDatabase& db, const QString& from, const QString& to) {
    ShownPersonGuard shown(db);
    const QList<int> pns = ResultTablePersons(from);
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    if (!tables.OpenResultTable(to))
        return 0;
    db::Table* k = tables.KTab();
    const int before = k->recordCount();
    {
        db::TransactionGuard tx({k});
        for (int pn : pns)
            if (db.GoToValPN(pn))
                tables.AddResultRow(pn, SiteSortKey(db), 0);
        tx.commit();
    }
    // The difference leaves out persons the target already had: 120 rows before and 135 after give
    // 15, however many were offered.
    const int added = k->recordCount() - before;
    work.closeListTable();
    return added;
}

int AddAdditionalPersons(familydb::FamilyDatabase& db, const QString& path, int runType, bool withTemplate) {
    ShownPersonGuard shown(db);
    // Declared after the shown-person guard and therefore released before it: the displays are
    // live again when the database returns to the person shown.
    familydb::FrozenDisplaysGuard frozen(db);
    familydb::PersonCircle circle(db);
    for (int pn : ResultTablePersons(path))
        circle.AddToWorkList(pn, 0);
    if (runType == 1)
        circle.ExtendPersonCircle(false, true, true, false);
    if (!withTemplate)
        circle.AddConnectedPersonsToCircle();
    // The circle keeps its persons and its work list apart, and somebody may stand in both; the
    // set brings them together once each.
    QSet<int> persons(circle.persons().cbegin(), circle.persons().cend());
    for (const auto& [pn, gen] : circle.workList())
        persons.insert(pn);
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    if (!tables.OpenResultTable(path))
        return 0;
    db::Table* k = tables.KTab();
    db::TransactionGuard tx({k});
    // AddResultRow leaves a person already present as it is and lets no hidden person in.
    QList<int> sorted(persons.cbegin(), persons.cend());
    // A QSet has no dependable order, so sorting makes the rows go in by ascending PN on every
    // run.
    std::sort(sorted.begin(), sorted.end());
    for (int pn : sorted)
        if (pn > 0 && db.GoToValPN(pn))
            tables.AddResultRow(pn, SiteSortKey(db), 0);
    k->setIndexName(QString());  // PN order: rewriting Sort moves no row
    for (k->first(); !k->eof(); k->next()) {
        // Keys already present are kept; the person is looked up only for a row whose Sort is
        // blank, and such a row stays as it is when the person is not found.
        if (!k->value(f::Sort).toString().trimmed().isEmpty() || !db.GoToPN(k->value(f::PN).toInt()))
            continue;
        k->edit();
        k->setValue(f::Sort, SiteSortKey(db));
        k->post();
    }
    tx.commit();
    const int rows = k->recordCount();
    work.closeListTable();
    return rows;
}

}  // namespace html
