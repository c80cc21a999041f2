/*
 * Answers look-ups of persons, children, marriages and life phases through one slot per question.
 * A look-up first takes the slot's prepared statement; where that can't be had, most read through
 * the slot's own read-only cursor and build the same rows. Both are made on first use, and a
 * statement needs its cursor first, since the cursor shows whether the table opens. With keeping
 * switched on, a layer of hashes sits before the readers, and walking a parent's children also
 * fills the hash of persons. The column order in childReadsFields ties the SQL to the readers,
 * which take columns by number.
 */
#include "familydb/childreads.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <algorithm>
#include <exception>

namespace familydb {

namespace {

namespace f = fields;
using rows::number;
using rows::text;

// Person first, then ordinal: the ranges {pn, 0} to {pn, 100} and the key {pn, 1} used below give
// their values in this order.
const QString kManIndex = QStringLiteral("PNM;ENrM");
const QString kWomanIndex = QStringLiteral("PNF;ENrF");
const QString kChildReadsHusbandOrdinal = QStringLiteral("ENrM");
const QString kChildReadsWifeOrdinal = QStringLiteral("ENrF");

// The marriages of one partner as the marriage display's range gives them: ordinals 0 to
// 100, in the order of the index (ordinal, then order of entry).
constexpr int kChildReadsFirstOrdinal = 0;
// Both bounds are inclusive and serve the SQL and the cursor range alike, so a marriage with
// ordinal 101 is left out on either path.
constexpr int kChildReadsLastOrdinal = 100;

// Keeps the order of the list, so a field's position in it is its column number in the result.
QString childReadsColumns(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << db::quoteIdent(field);
    return quoted.join(QStringLiteral(", "));
}

// The fields a question names, in the order of its result columns.
QStringList childReadsFields(int slot, const QString& personKey) {
    // The labels are the values of ChildReads::Slot, which is private to the class; reordering
    // that enum means changing them here. In cases 0 and 6 the last name, the person key, is there
    // for the field check and is not selected.
    switch (slot) {
    case 0: return {f::Vater, f::Mutter, f::Geschl, f::FName, f::VName, personKey};
    // Children: PN, the other parent, the dates they sort by, the parent asked for, and the
    // child's own basics (sex, surname, given names) as Persons reads them.
    case 1: return {f::PN, f::Mutter, f::GebDat, f::TaufDat, f::Vater, f::Geschl, f::FName, f::VName};
    // Positions 1 and 4 are swapped against the father's case: 1 is the other parent, 4 the parent
    // in the WHERE clause, whichever side is asked.
    case 2: return {f::PN, f::Vater, f::GebDat, f::TaufDat, f::Mutter, f::Geschl, f::FName, f::VName};
    case 6: return {f::Vorzug, personKey};
    // Marriages: the five fields a marriage by number reads, the ordinals, then the rest of
    // the row (a person's marriages are read whole).
    default:
        // The same order as the members of MarriageRow, which readRangeRows fills by position.
        // Unions selects just the first five, yet its statement still requires all of these
        // fields.
        return {f::EN, f::PNM, f::PNF, f::V, f::Datum, kChildReadsHusbandOrdinal, kChildReadsWifeOrdinal,
                f::MarriageKind, f::D, f::Ort, f::O, f::Text, f::Memo};
    }
}

// Looks at the first four characters alone: four blanks followed by a month and day count as no
// year, while "0000" counts as one.
bool yearMissing(const QString& stored) { return stored.isEmpty() || stored.left(4).trimmed().isEmpty(); }

// The value the children work table sorts by (see AddPersonRow).
double sortValue(const QString& birth, const QString& baptism) {
    // A birth without a year gives way to the baptism even when that is empty too.
    const QString date = yearMissing(birth) ? baptism : birth;
    return DateFieldToYears(DateTextToField10(DateKeyToDisplay(date)));
}

}  // namespace

// Opens nothing yet; the reference is kept, so the database must outlive this object.
ChildReads::ChildReads(FamilyDatabase& db) : db_(db) {}

double ChildReads::ChildSortValue(const QString& birth, const QString& baptism) { return sortValue(birth, baptism); }

// Defined here because the header only forward-declares the table and statement types that the
// unique_ptr members delete. Members go in reverse order of declaration, so the statements are
// destroyed before the tables they were made from.
ChildReads::~ChildReads() = default;

db::Table* ChildReads::cursor(Slot slot) {
    const auto i = static_cast<size_t>(slot);
    // A failed attempt is remembered as well: the slot then stays null for the life of this
    // object, even if the table becomes usable later.
    if (tried_[i]) return tables_[i].get();
    tried_[i] = true;
    // Rests on the enum order: Persons, ByFather and ByMother come first and read ATab; Unions,
    // ByHusband and ByWife are left for ETab.
    db::Table* source = slot <= ByMother ? db_.ATab : slot == LifePhases ? db_.LTab : db_.ETab;
    if (!rows::usable(source)) return nullptr;
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(source->databaseName());
    t->setTableName(source->tableName());
    try {
        t->setReadOnly(true);
        switch (slot) {
        case ByFather: t->setIndexFieldNames(f::Vater); break;
        case ByMother: t->setIndexFieldNames(f::Mutter); break;
        case ByHusband: t->setIndexFieldNames(kManIndex); break;
        case ByWife: t->setIndexFieldNames(kWomanIndex); break;
        default: t->setIndexName(QString()); break;
        }
        t->open();
    } catch (const std::exception&) {
        return nullptr;
    }
    // Stored only after a successful open, so a non-null slot means an open cursor.
    tables_[i] = std::move(t);
    return tables_[i].get();
}

db::ReadStatement* ChildReads::statement(Slot slot) {
    const auto i = static_cast<size_t>(slot);
    if (prepared_[i]) return statements_[i].get();
    prepared_[i] = true;
    // The cursor decides whether the table can be read at all (file, index); the statement
    // then asks the same questions of the same connection.
    db::Table* t = cursor(slot);
    if (!t) return nullptr;
    const QStringList fields = childReadsFields(int(slot), f::PN);
    // One absent field leaves the statement null, and the readers that have a cursor path then use
    // it.
    for (const QString& field : fields)
        if (!t->hasField(field)) return nullptr;
    const QString from = QStringLiteral(" FROM main.data WHERE ");
    const QString sql = [&] {
        switch (slot) {
        case Persons:
            return QStringLiteral("SELECT ") + childReadsColumns(fields.mid(0, 5)) + from + db::quoteIdent(f::PN) +
                   QStringLiteral(" = ? ORDER BY rowid LIMIT 1");
        case ByFather:
        case ByMother:
            // Field 4 is Vater for ByFather and Mutter for ByMother. Ordering by rowid gives the
            // later stable sort a fixed order among equal dates.
            return QStringLiteral("SELECT ") + childReadsColumns(fields) + from + db::quoteIdent(fields.at(4)) +
                   QStringLiteral(" = ? ORDER BY rowid");
        case Unions:
            return QStringLiteral("SELECT ") + childReadsColumns(fields.mid(0, 5)) + from + db::quoteIdent(f::EN) +
                   QStringLiteral(" = ? ORDER BY rowid LIMIT 1");
        case LifePhases:
            return QStringLiteral("SELECT ") + childReadsColumns(fields.mid(0, 1)) + from + db::quoteIdent(f::PN) +
                   QStringLiteral(" = ?");
        case ByHusband:
        case ByWife: {
            // Person and ordinal must come from the same side. For woman 12 the condition is PNF =
            // 12 with ENrF between 0 and 100, ordered by ENrF and then rowid.
            const QString ordinal = db::quoteIdent(slot == ByHusband ? kChildReadsHusbandOrdinal : kChildReadsWifeOrdinal);
            return QStringLiteral("SELECT ") + childReadsColumns(fields) + from +
                   db::quoteIdent(slot == ByHusband ? f::PNM : f::PNF) + QStringLiteral(" = ? AND ") + ordinal +
                   QStringLiteral(" BETWEEN %1 AND %2 ORDER BY ").arg(kChildReadsFirstOrdinal).arg(kChildReadsLastOrdinal) + ordinal +
                   QStringLiteral(", rowid");
        }
        default: return QString();
        }
    }();
    try {
        statements_[i] = std::make_unique<db::ReadStatement>(*t, sql);
    } catch (const std::exception&) {
        statements_[i].reset();
    }
    return statements_[i].get();
}

void ChildReads::KeepRows(bool keep) {
    keep_ = keep;
    // Counts even when the setting does not change. Switching on again while already on keeps the
    // rows read so far; only switching off empties the hashes.
    ++keepSerial_;
    if (keep) return;
    persons_.clear();
    children_.clear();
    ranges_.clear();
    marriages_.clear();
    preferredPhases_.clear();
}

QList<int> ChildReads::Children(int father, int mother, bool all) {
    QList<int> result;
    const int parent = father > 0 ? father : mother;
    if (parent <= 0) return result;
    const bool byFather = father > 0;
    // Without "all", the other parent must match exactly, and 0 is a value like others: father 5
    // with mother 7 gives the couple's children, father 5 with mother 0 those of father 5 with no
    // mother entered. When both are given, the father's index is read.
    const int wanted = byFather ? mother : father;
    const QList<ChildRow> kids = childRows(byFather, parent);
    result.reserve(kids.size());
    for (const ChildRow& c : kids)
        if (all || c.other == wanted) result << c.pn;
    return result;
}

QList<ChildReads::ChildRow> ChildReads::childRows(bool byFather, int parent) {
    if (!keep_) return readChildRows(byFather, parent);
    // Children lets only positive parents through, so the sign keeps the sides apart: father 12 is
    // kept under 12, mother 12 under -12.
    const int key = byFather ? parent : -parent;
    const auto it = children_.constFind(key);
    if (it != children_.cend()) return *it;
    return *children_.insert(key, readChildRows(byFather, parent));
}

QList<ChildReads::ChildRow> ChildReads::readChildRows(bool byFather, int parent) {
    QList<ChildRow> kids;
    if (db::ReadStatement* s = statement(byFather ? ByFather : ByMother)) {
        db::ReadStatement::Run run(*s);
        s->bind(1, parent);
        while (s->step()) {
            const int pn = int(s->integer(0));
            kids.append({pn, int(s->integer(1)), sortValue(s->text(2), s->text(3))});
            // The child's row is its only one (PN is the primary key): a walk that asks
            // for the child next finds it kept and runs no question of its own.
            if (keep_ && pn > 0 && !persons_.contains(pn)) {
                PersonRow row;
                row.found = true;
                row.pn = pn;
                // Column 4 holds the parent asked for and column 1 the other one, so by mother the
                // father stands in column 1.
                row.father = int(s->integer(byFather ? 4 : 1));
                row.mother = int(s->integer(byFather ? 1 : 4));
                row.sex = s->text(5);
                row.surname = s->text(6);
                row.given = s->text(7);
                persons_.insert(pn, row);
            }
        }
    } else {
        // The cursor path returns the same children but keeps no person rows; Person reads those
        // itself when asked.
        db::Table* a = cursor(byFather ? ByFather : ByMother);
        if (!a) return kids;
        // Setting the range stands on its first row. The range stays afterwards: the cursor
        // is this object's own and every look-up sets its range anew.
        a->setRange({parent}, {parent});
        for (; !a->eof(); a->next())
            kids.append({number(a, f::PN), number(a, byFather ? f::Mutter : f::Vater),
                         sortValue(text(a, f::GebDat), text(a, f::TaufDat))});
    }
    // Equal dates keep the order of the parent's index, as the work table's order does; a
    // selection of them (the children of one couple) keeps this order.
    std::stable_sort(kids.begin(), kids.end(), [](const ChildRow& x, const ChildRow& y) { return x.sort < y.sort; });
    return kids;
}

ChildReads::PersonRow ChildReads::Person(int pn) {
    // Numbers of 0 or below are not kept. A person who does not exist is kept with found false, so
    // asking again costs no second read.
    if (!keep_ || pn <= 0) return readPerson(pn);
    const auto it = persons_.constFind(pn);
    if (it != persons_.cend()) return *it;
    return *persons_.insert(pn, readPerson(pn));
}

ChildReads::PersonRow ChildReads::readPerson(int pn) {
    PersonRow row;
    if (pn <= 0) return row;
    if (db::ReadStatement* s = statement(Persons)) {
        db::ReadStatement::Run run(*s);
        s->bind(1, pn);
        if (!s->step()) return row;
        row.found = true;
        row.pn = pn;
        row.father = int(s->integer(0));
        row.mother = int(s->integer(1));
        row.sex = s->text(2);
        row.surname = s->text(3);
        row.given = s->text(4);
        return row;
    }
    db::Table* a = cursor(Persons);
    if (!a || !a->findKey({pn})) return row;
    row.found = true;
    row.pn = pn;
    row.father = number(a, f::Vater);
    row.mother = number(a, f::Mutter);
    row.sex = text(a, f::Geschl);
    row.surname = text(a, f::FName);
    row.given = text(a, f::VName);
    return row;
}

QList<ChildReads::MarriageRow> ChildReads::rangeRows(Slot slot, int pn) {
    if (!keep_) return readRangeRows(slot, pn);
    // SlotCount is 7, so person 12 has key 88 as husband (slot 4) and 89 as wife (slot 5). The
    // 64-bit product cannot overflow for large person numbers.
    const qint64 key = qint64(pn) * SlotCount + slot;
    const auto it = ranges_.constFind(key);
    if (it != ranges_.cend()) return *it;
    return *ranges_.insert(key, readRangeRows(slot, pn));
}

QList<ChildReads::MarriageRow> ChildReads::readRangeRows(Slot slot, int pn) {
    QList<MarriageRow> rows;
    if (db::ReadStatement* s = statement(slot)) {
        db::ReadStatement::Run run(*s);
        s->bind(1, pn);
        while (s->step())
            rows.append({int(s->integer(0)), int(s->integer(1)), int(s->integer(2)), s->text(3), s->text(4),
                         int(s->integer(5)), int(s->integer(6)), s->text(7), s->text(8), s->text(9), s->text(10),
                         s->text(11), s->text(12)});
        return rows;
    }
    db::Table* t = cursor(slot);
    if (!t) return rows;
    // As in Children: the range stands on its first row and stays.
    t->setRange({pn, kChildReadsFirstOrdinal}, {pn, kChildReadsLastOrdinal});
    for (; !t->eof(); t->next()) {
        // Fields that may be absent from the table read as empty here; this is the case in which
        // the statement was refused. The numbers, V and Datum are read without this check.
        const auto field = [t](const QString& name) { return t->hasField(name) ? text(t, name) : QString(); };
        rows.append({number(t, f::EN), number(t, f::PNM), number(t, f::PNF), text(t, f::V), text(t, f::Datum),
                     number(t, kChildReadsHusbandOrdinal), number(t, kChildReadsWifeOrdinal), field(f::MarriageKind),
                     field(f::D), field(f::Ort), field(f::O), field(f::Text), field(f::Memo)});
    }
    return rows;
}

bool ChildReads::firstWifeMarriage(int pn) {
    if (!wifeFirstPrepared_) {
        wifeFirstPrepared_ = true;
        // A statement for ByWife proves that its cursor is open and has both fields, so the cursor
        // can be dereferenced below. Otherwise the key {pn, 1} is looked up in the woman's index.
        if (statement(ByWife)) {
            try {
                wifeFirst_ = std::make_unique<db::ReadStatement>(
                    *cursor(ByWife), QStringLiteral("SELECT 1 FROM main.data WHERE %1 = ? AND %2 = 1 LIMIT 1")
                                         .arg(db::quoteIdent(f::PNF), db::quoteIdent(kChildReadsWifeOrdinal)));
            } catch (const std::exception&) {
                wifeFirst_.reset();
            }
        }
    }
    if (wifeFirst_) {
        db::ReadStatement::Run run(*wifeFirst_);
        wifeFirst_->bind(1, pn);
        return wifeFirst_->step();
    }
    db::Table* w = cursor(ByWife);
    return w && w->findKey({pn, 1});
}

QList<ChildReads::MarriageRow> ChildReads::Marriages(int pn, const QString& sex) {
    // As the display: the person's side by sex; a person of sex "u" without a first
    // marriage on the woman's side is looked for on the man's.
    const bool man = sex == QLatin1String("m");
    QList<MarriageRow> rows = rangeRows(man ? ByHusband : ByWife, pn);
    // The test is for ordinal 1, not for an empty range: a "u" person whose sole marriage on the
    // woman's side has ordinal 2 gets the man's side, and the rows already read are dropped.
    if (!man && sex == QLatin1String("u") && !firstWifeMarriage(pn)) rows = rangeRows(ByHusband, pn);
    return rows;
}

QList<ChildReads::MarriageRow> ChildReads::CountedMarriages(int pn, const QString& sex) {
    QList<MarriageRow> rows = rangeRows(sex == QLatin1String("m") ? ByHusband : ByWife, pn);
    // Unlike Marriages, this changes sides only when the woman's range is empty, and it goes by
    // the stored sex: a person passed as "f" but stored as "u" is also looked for among the
    // husbands.
    if (rows.isEmpty() && sex != QLatin1String("m")) {
        const PersonRow p = Person(pn);
        if (p.sex == QLatin1String("u")) rows = rangeRows(ByHusband, pn);
    }
    return rows;
}

// Blanks around the mark and its case do not matter: " x " is selected, "XX" is not.
bool ChildReads::IsSelected(const MarriageRow& row) { return row.selected.trimmed().toUpper() == QLatin1String("X"); }

int ChildReads::CountXMarriages(int pn, const QString& sex) {
    const QList<MarriageRow> rows = CountedMarriages(pn, sex);
    return int(std::count_if(rows.cbegin(), rows.cend(), IsSelected));
}

bool ChildReads::Marriage(int en, MarriageRow& row) {
    if (!keep_ || en <= 0) return readMarriage(en, row);
    auto it = marriages_.constFind(en);
    if (it == marriages_.cend()) {
        MarriageRow read;
        // An absent marriage is kept as an empty row. Only numbers above 0 get this far, so en 0
        // can stand for "absent"; the caller's row is then left untouched.
        if (!readMarriage(en, read)) read = MarriageRow{};
        it = marriages_.insert(en, read);
    }
    if (it->en == 0) return false;
    row = *it;
    return true;
}

bool ChildReads::MayHavePreferredLifePhase(int pn) {
    if (pn <= 0) return false;
    if (keep_) {
        const auto it = preferredPhases_.constFind(pn);
        if (it != preferredPhases_.cend()) return *it;
    }
    db::ReadStatement* s = statement(LifePhases);
    // Not knowing counts as "may have", so the caller still looks for itself. This answer is not
    // kept in the hash.
    if (!s) return true;
    bool preferred = false;
    {
        db::ReadStatement::Run run(*s);
        s->bind(1, pn);
        // The test GetBeruf makes of each row.
        while (!preferred && s->step()) preferred = s->text(0).trimmed().toUpper() == QLatin1String("X");
    }
    if (keep_) preferredPhases_.insert(pn, preferred);
    return preferred;
}

bool ChildReads::readMarriage(int en, MarriageRow& row) {
    if (en <= 0) return false;
    if (db::ReadStatement* s = statement(Unions)) {
        db::ReadStatement::Run run(*s);
        s->bind(1, en);
        if (!s->step()) return false;
        // Reset only once the marriage is found, so a false result leaves the caller's row as it
        // was, while a true one clears ordinals, place and texts from earlier use.
        row = MarriageRow{};
        row.en = int(s->integer(0));
        row.pnm = int(s->integer(1));
        row.pnf = int(s->integer(2));
        row.selected = s->text(3);
        row.date = s->text(4);
        return true;
    }
    db::Table* e = cursor(Unions);
    if (!e || !e->findKey({en})) return false;
    row = MarriageRow{};
    row.en = number(e, f::EN);
    row.pnm = number(e, f::PNM);
    row.pnf = number(e, f::PNF);
    row.selected = text(e, f::V);
    row.date = text(e, f::Datum);
    return true;
}

}  // namespace familydb
