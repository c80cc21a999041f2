#include "familydb/childreads.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <algorithm>
#include <exception>

namespace familydb {

namespace {

namespace f = fields;
using rows::number;
using rows::text;

const QString kManIndex = QStringLiteral("PNM;ENrM");
const QString kWomanIndex = QStringLiteral("PNF;ENrF");

bool yearMissing(const QString& stored) { return stored.isEmpty() || stored.left(4).trimmed().isEmpty(); }

// The value the children work table sorts by (see AddPersonRow).
double sortValue(const QString& birth, const QString& baptism) {
    const QString date = yearMissing(birth) ? baptism : birth;
    return DateFieldToYears(DateTextToField10(DateKeyToDisplay(date)));
}

}  // namespace

ChildReads::ChildReads(FamilyDatabase& db) : db_(db) {}

ChildReads::~ChildReads() = default;

db::Table* ChildReads::cursor(Slot slot) {
    const auto i = static_cast<size_t>(slot);
    if (tried_[i]) return tables_[i].get();
    tried_[i] = true;
    db::Table* source = slot <= ByMother ? db_.ATab : db_.ETab;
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
    tables_[i] = std::move(t);
    return tables_[i].get();
}

QList<int> ChildReads::Children(int father, int mother, bool all) {
    QList<int> result;
    const int parent = father > 0 ? father : mother;
    if (parent <= 0) return result;
    const bool byFather = father > 0;
    db::Table* a = cursor(byFather ? ByFather : ByMother);
    if (!a) return result;
    struct Child {
        int pn;
        double sort;
    };
    QList<Child> kids;
    // Setting the range stands on its first row. The range stays afterwards: the cursor is
    // this object's own and every look-up sets its range anew, and each start over (a
    // second first(), a cancelled range) would cost another search per person of a walk.
    a->setRange({parent}, {parent});
    for (; !a->eof(); a->next()) {
        const int other = number(a, byFather ? f::Mutter : f::Vater);
        if (all || other == (byFather ? mother : father))
            kids.append({number(a, f::PN), sortValue(text(a, f::GebDat), text(a, f::TaufDat))});
    }
    // Equal dates keep the order of the parent's index, as the work table's order does.
    std::stable_sort(kids.begin(), kids.end(), [](const Child& x, const Child& y) { return x.sort < y.sort; });
    result.reserve(kids.size());
    for (const Child& c : kids) result << c.pn;
    return result;
}

ChildReads::PersonRow ChildReads::Person(int pn) {
    PersonRow row;
    db::Table* a = cursor(Persons);
    if (!a || pn <= 0 || !a->findKey({pn})) return row;
    row.found = true;
    row.pn = pn;
    row.father = number(a, f::Vater);
    row.mother = number(a, f::Mutter);
    row.sex = text(a, f::Geschl);
    row.surname = text(a, f::FName);
    row.given = text(a, f::VName);
    return row;
}

QList<ChildReads::MarriageRow> ChildReads::rangeRows(db::Table* t, int pn) {
    QList<MarriageRow> rows;
    if (!t) return rows;
    // As in Children: the range stands on its first row and stays.
    t->setRange({pn, 0}, {pn, 100});
    for (; !t->eof(); t->next())
        rows.append({number(t, f::EN), number(t, f::PNM), number(t, f::PNF), text(t, f::V), text(t, f::Datum)});
    return rows;
}

QList<ChildReads::MarriageRow> ChildReads::Marriages(int pn, const QString& sex) {
    // As the display: the person's side by sex; a person of sex "u" without a first
    // marriage on the woman's side is looked for on the man's.
    const bool man = sex == QLatin1String("m");
    QList<MarriageRow> rows = rangeRows(cursor(man ? ByHusband : ByWife), pn);
    if (!man && sex == QLatin1String("u")) {
        db::Table* w = cursor(ByWife);
        if (!w || !w->findKey({pn, 1})) rows = rangeRows(cursor(ByHusband), pn);
    }
    return rows;
}

int ChildReads::CountXMarriages(int pn, const QString& sex) {
    QList<MarriageRow> rows = rangeRows(cursor(sex == QLatin1String("m") ? ByHusband : ByWife), pn);
    if (rows.isEmpty() && sex != QLatin1String("m")) {
        const PersonRow p = Person(pn);
        if (p.sex == QLatin1String("u")) rows = rangeRows(cursor(ByHusband), pn);
    }
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const MarriageRow& r) {
        return r.selected.trimmed().toUpper() == QLatin1String("X");
    }));
}

bool ChildReads::Marriage(int en, MarriageRow& row) {
    db::Table* e = cursor(Unions);
    if (!e || en <= 0 || !e->findKey({en})) return false;
    row = {number(e, f::EN), number(e, f::PNM), number(e, f::PNF), text(e, f::V), text(e, f::Datum)};
    return true;
}

}  // namespace familydb
