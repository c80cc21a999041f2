/*
 * Holds the temporary tables of one list run and spares its callers from knowing which of three
 * number tables is in use. Creating a number table, or opening a result table, first gives up the
 * previous one and sets the state to None; the new kind is entered only after success, so a
 * database error on the way leaves KTab answering null. Row and search functions go through KTab
 * and do nothing, or answer zero or false, without a table. The searches switch the index of that
 * shared table, so a caller stepping through it must set its own index again.
 */
#include "lists/worktables.h"

#include "common/namekeys.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/lists/kekuleworktable.h"
#include "reports/lists/listwork.h"

#include <QFileInfo>
#include <exception>

namespace lists {

namespace f = familydb::fields;

namespace {

const QString kPrimary = QStringLiteral("PrimaryIndex");

// Makes the table file anew from def and answers the table open. The listener is told of the path
// before the file is created, and database errors pass to the caller.
std::unique_ptr<db::Table> createTable(const QString& folder, const QString& name, const db::TableDef& def,
                                       familydb::FamilyDatabase& db) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    db.listener().tableFileReplaced(t->filePath());
    t->createTable();
    t->open();
    return t;
}

// Appends one row and posts it; a post the table refuses (a duplicate key) is cancelled.
template <typename Fill>
bool appendRow(db::Table& t, Fill fill) {
    t.append();
    try {
        // An error while the fields are being set is handled like a refused post: the row is
        // cancelled and the answer is false.
        fill(t);
        t.post();
        return true;
    } catch (const std::exception&) {
        t.cancel();
        return false;
    }
}

}  // namespace

// kekule_ exists as long as this object does, so it is called without a null test. work_ is
// borrowed and may be null, so each use of it is tested.
ListRunTables::ListRunTables(familydb::FamilyDatabase& db, reports::ListWorkTables* work)
    : db_(db), work_(work), kekule_(std::make_unique<reports::KekuleWorkTable>(db)) {}

ListRunTables::~ListRunTables() {
    // A destructor may run while an error of the run is unwinding; a second exception leaving it
    // would end the program.
    try {
        dropRunTables();
    } catch (...) {
    }
}

void ListRunTables::dropRunTables() {
    kekule_->drop();
    db::dropRunTable(marriages_);
    db::dropRunTable(abbreviations_);
    // Only the Kekule state is reset. A result table is not among those dropped, and KTab has to
    // go on answering it.
    if (holds_ == Holds::Kekule) holds_ = Holds::None;
}

// ------------------------------------------------------------------ number table

void ListRunTables::CreateKekuleWorkTable() {
    if (work_) work_->closeListTable();
    if (numbered_) numbered_->close();
    numbered_.reset();
    holds_ = Holds::None;
    kekule_->CreateKekuleWorkTable();
    holds_ = Holds::Kekule;
}

// holds_ stays at Kekule, which is what allows OpenKekuleWorkTable to open the file again later.
void ListRunTables::CloseKekuleWorkTable() { kekule_->close(); }

void ListRunTables::OpenKekuleWorkTable() {
    // Once a result table has taken over, the old work table must not be opened beside it.
    if (holds_ != Holds::Kekule) return;
    kekule_->open();
}

void ListRunTables::CreateResultTable(const QString& path) {
    kekule_->close();
    if (numbered_) numbered_->close();
    numbered_.reset();
    holds_ = Holds::None;
    // The plain result table lives in the report's list tables. Without them the run is left with
    // no number table, and KTab answers null.
    if (!work_) return;
    work_->createResultTable(path);
    holds_ = Holds::Result;
}

bool ListRunTables::OpenResultTable(const QString& path) {
    kekule_->close();
    if (numbered_) numbered_->close();
    numbered_.reset();
    holds_ = Holds::None;
    // The former number table has already been given up at this point, so after false the run has
    // none.
    if (!work_ || !work_->openListTableAt(path)) return false;
    holds_ = Holds::Result;
    return true;
}

void ListRunTables::CreateNumberedResultTable(const QString& path) {
    kekule_->close();
    if (work_) work_->closeListTable();
    if (numbered_) numbered_->close();
    numbered_.reset();
    holds_ = Holds::None;
    const QFileInfo info(path);
    db::TableDef def;
    // The key is the running number, so one person can fill several rows; for the same reason the
    // index on PN is not unique.
    def.add(f::Lfd, db::FieldType::AutoInc, 0, true)
        .add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 1);
    def.addIndex(kPrimary, f::Lfd, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxF1"), f::PN, db::ixCaseInsensitive);
    // The semicolon joins two fields into one index: rows with the same sort key are ordered by
    // person number.
    def.addIndex(QStringLiteral("InxF2"), f::Sort + u';' + f::PN, db::ixCaseInsensitive);
    numbered_ = createTable(info.absolutePath(), info.fileName(), def, db_);
    holds_ = Holds::Numbered;
}

db::Table* ListRunTables::KTab() const {
    db::Table* t = nullptr;
    switch (holds_) {
    case Holds::Kekule: t = kekule_->table(); break;
    case Holds::Result: t = work_ ? work_->listTable() : nullptr; break;
    case Holds::Numbered: t = numbered_.get(); break;
    case Holds::None: break;
    }
    // A table that is held but not usable is answered as null, so callers need just one test.
    return familydb::rows::usable(t) ? t : nullptr;
}

bool ListRunTables::holdsKekuleTable() const { return holds_ == Holds::Kekule; }

bool ListRunTables::AddKekuleRow(int pn, double kek) {
    db::Table* t = KTab();
    if (!t) return false;
    return appendRow(*t, [&](db::Table& r) {
        r.setValue(f::PN, pn);
        r.setValue(f::Kek, kek);
    });
}

void ListRunTables::AddResultRow(int pn, const QString& sort, double kek) {
    db::Table* t = KTab();
    if (!t || pn <= 0 || !db_.GoToValPN(pn)) return;
    if (holds_ == Holds::Result) {
        // Only this form is searched for the person before the append, since the numbered form is
        // meant to take repeats. findKey searches the current index, hence the switch before it.
        t->setIndexName(QString());
        if (t->findKey({pn})) return;
    }
    appendRow(*t, [&](db::Table& r) {
        r.setValue(f::PN, pn);
        r.setValue(f::Kek, kek);
        r.setValue(f::Sort, RemoveMarkerChars(sort));
    });
}

double ListRunTables::FindKekByPN(int pn) {
    db::Table* t = KTab();
    if (!t) return 0;
    // With PN and then Kek as the order, the first row of the range holds the person's lowest
    // number: for a person at 12 and 20 the answer is 12.
    t->setIndexFieldNames(f::PN + u';' + f::Kek);
    t->setRange({pn}, {pn});
    double k = 0;
    if (!t->isEmpty()) {
        t->first();
        k = t->fieldByName(f::Kek).asFloat();
    }
    t->cancelRange();
    return k;
}

int ListRunTables::CountKekOfPN(int pn) {
    db::Table* t = KTab();
    if (!t) return 0;
    t->setIndexFieldNames(f::PN);
    // The range narrows recordCount to the rows of this person, so someone at 12 and 20 counts 2.
    // It must be lifted again, or later readers would see only these rows.
    t->setRange({pn}, {pn});
    const int n = t->recordCount();
    t->cancelRange();
    return n;
}

int ListRunTables::FindPNByKek(double kek) {
    db::Table* t = KTab();
    if (!t) return 0;
    t->setIndexFieldNames(f::Kek);
    return t->findKey({kek}) ? familydb::rows::number(t, f::PN) : 0;
}

// ------------------------------------------------------------------ work tables

void ListRunTables::OpenWorkTable() {
    if (work_) work_->openWorkTable();
}

db::Table* ListRunTables::STab() const { return work_ ? work_->workTable() : nullptr; }

void ListRunTables::CreateMarriageDateTable() {
    // The former table is closed and deleted before its successor takes the same file name.
    db::dropRunTable(marriages_);
    db::TableDef def;
    def.add(f::EN, db::FieldType::Integer, 0, true).add(f::Datum, db::FieldType::Alpha, 10);
    // The unique key admits one row for each EN, while several of them may share a date because
    // the second index is not unique.
    def.addIndex(kPrimary, f::EN, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxDat"), f::Datum, db::ixCaseInsensitive);
    marriages_ = createTable(db_.state().DatabaseDir, MarriageDateTableName, def, db_);
}

void ListRunTables::CreateAbbreviationTable() {
    db::dropRunTable(abbreviations_);
    const QString an = QStringLiteral("AN");
    const QString lang = QStringLiteral("Lang");
    db::TableDef def;
    // The running number is the key, so the same abbreviation may be entered more than once with
    // different long forms; the abbreviation itself is required.
    def.add(an, db::FieldType::AutoInc)
        .add(f::Abk, db::FieldType::Alpha, 10, true)
        .add(lang, db::FieldType::Alpha, 60);
    def.addIndex(kPrimary, an, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxKurz"), f::Abk, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxLang"), lang, db::ixCaseInsensitive);
    abbreviations_ = createTable(db_.state().DatabaseDir, AbbreviationTableName, def, db_);
}

bool CheckAllSortsMarked(db::Table& table) {
    table.first();
    if (table.eof()) return false;
    // The walk stops at the first row without the mark, so after false the table stands on that
    // row and after true at its end.
    for (; !table.eof(); table.next())
        if (!familydb::rows::text(&table, f::Sort).contains(QLatin1Char('!'))) return false;
    return true;
}

}  // namespace lists
