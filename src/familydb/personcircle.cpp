#include "familydb/personcircle.h"

#include "common/dates.h"
#include "common/showmessage.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/db/tablefile.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace familydb {

using rows::number;
using rows::text;

const QList<QString>& CircleBaseCaptions() {
    static const QList<QString> captions = {
        QStringLiteral("alle Personen"),
        QStringLiteral("Vorfahren, alle"),
        QStringLiteral("Vorfahren, VaterStamm "),
        QStringLiteral("Vorfahren, Mutterstamm"),
        QStringLiteral("Vorfahren, NamensStamm FName"),
        QStringLiteral("Nachfahren, alle"),
        QStringLiteral("Nachfahren, Vaterstämme"),
        QStringLiteral("Nachfahren, Mutterstämme"),
        QStringLiteral("Nachfahren, NamensStämme FName"),
        QStringLiteral("Abstammungslinie"),
        QStringLiteral("SQL-Abfrageergebnis"),
        QStringLiteral("vorhandene Tabelle"),
        QStringLiteral("alle verknüpften Personen"),
    };
    return captions;
}

PersonCircle::PersonCircle(FamilyDatabase& db) : db_(db) {}

void PersonCircle::clear() {
    work_.clear();
    circle_.clear();
    families_.clear();
}

bool PersonCircle::admitted(int pn) { return pn > 0 && db_.GoToValPN(pn); }

bool PersonCircle::AddToWorkList(int pn, int gen) {
    if (pn < 1)
        return false;
    return work_.emplace(pn, gen);
}

bool PersonCircle::AddToCircle(int pn) {
    if (!admitted(pn))
        return false;
    return circle_.insert(pn);
}

void PersonCircle::AddFamilyRow() {
    db::Table* e = db_.ETab;
    CircleFamily f;
    f.en = number(e, fields::EN);
    f.pnm = number(e, fields::PNM);
    f.pnf = number(e, fields::PNF);
    f.enrm = number(e, fields::ENrM);
    f.enrf = number(e, fields::ENrF);
    f.v = text(e, QStringLiteral("V")).toUpper();
    f.dat = DisplayToDateKey(text(e, fields::Datum));
    families_.emplace(f.en, std::move(f));
}

QList<PersonCircle::Union> PersonCircle::unionsOf(int pn, bool male) {
    QList<Union> result;
    db::Table* e = db_.ETab;
    e->setIndexName(male ? fields::InxMann : fields::InxFrau);
    e->setRange({pn, 0}, {pn, 100});
    for (e->first(); !e->eof(); e->next())
        result.append({number(e, fields::EN), number(e, fields::PNM), number(e, fields::PNF),
                       text(e, QStringLiteral("V")).toUpper()});
    e->cancelRange();
    return result;
}

QList<int> PersonCircle::childrenOf(int pn) {
    QList<int> result;
    db::Table* a = db_.ATab;
    for (const QString& index : {fields::InxVater, fields::InxMutter}) {
        a->setIndexName(index);
        a->setRange({pn}, {pn});
        for (a->first(); !a->eof(); a->next())
            result.append(number(a, fields::PN));
        a->cancelRange();
    }
    a->setIndexName(QString());
    return result;
}

QString PersonCircle::surnameOf(int pn) {
    if (!db_.GoToPN(pn))
        return QString();
    return text(db_.ATab, fields::FName).trimmed();
}

namespace {

bool isNumberField(db::FieldType type) {
    return type == db::FieldType::Integer || type == db::FieldType::SmallInt || type == db::FieldType::AutoInc;
}

bool isTextField(db::FieldType type) { return type == db::FieldType::Alpha || type == db::FieldType::Memo; }

// The rows of a family table in the order they are stored, through one read-only statement
// that selects only the columns asked for: no cursor moves, no index look-up per row. The
// values read as the cursor's fields give them (a blank number as 0, a blank text as "", a
// field the table lacks as 0 or a null text). A table the statement cannot stand in for (not
// open, filtered, a record being edited or inserted, a column stored in another form than it
// is read) leaves it unusable: the caller walks the cursor then.
class StoredRows {
public:
    struct Column {
        const QString& name;
        bool number;
    };

    StoredRows(db::Table* t, const std::vector<Column>& columns) {
        if (!t || !t->isActive() || t->filtered() || t->state() != db::TableState::Browse)
            return;
        const db::TableDef def = t->definition();
        QStringList selected;
        columnOf_.reserve(columns.size());
        for (const Column& c : columns) {
            const db::FieldDef* fd = def.findField(c.name);
            if (!fd) {
                columnOf_.push_back(-1);
                continue;
            }
            if (c.number ? !isNumberField(fd->type) : !isTextField(fd->type))
                return;
            columnOf_.push_back(int(selected.size()));
            selected << db::quoteIdent(fd->name);
        }
        if (selected.isEmpty())
            return;
        try {
            statement_ = std::make_unique<db::ReadStatement>(
                *t, QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM main.data"));
        } catch (const std::exception&) {
            statement_.reset();
        }
    }

    bool usable() const { return statement_ != nullptr; }

    // Calls read() on every row.
    template <class Read>
    void each(const Read& read) {
        db::ReadStatement::Run run(*statement_);
        while (statement_->step())
            read();
    }

    int number(int i) const {
        if (columnOf_[i] < 0)
            return 0;
        // A value beyond the integer range reads as 0, as from the cursor.
        const qint64 n = statement_->integer(columnOf_[i]);
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : 0;
    }

    bool has(int i) const { return columnOf_[i] >= 0; }

    // The stored bytes (UTF-8); a null view for a blank value.
    QByteArrayView utf8(int i) const { return statement_->utf8(columnOf_[i]); }

    QString text(int i) const {
        if (columnOf_[i] < 0)
            return QString();
        const QByteArrayView v = utf8(i);
        return v.data() ? QString::fromUtf8(v) : QString(QLatin1String(""));
    }

private:
    std::vector<int> columnOf_;
    std::unique_ptr<db::ReadStatement> statement_;
};

// How much of a table file the whole-table reads map.
constexpr qint64 kMappedBytes = qint64(1) << 30;

// Whether a person is in the circle, for a walk over many unions: a bit per number where the
// numbers are dense enough, else the set itself.
class CircleMembers {
public:
    explicit CircleMembers(const CirclePersons& circle) : circle_(circle) {
        if (circle.empty() || *circle.begin() < 0)
            return;
        const std::size_t highest = std::size_t(*circle.rbegin());
        if (highest > 64 * circle.size() + (1u << 20))
            return;
        bits_.assign(highest + 1, false);
        for (const int pn : circle)
            bits_[std::size_t(pn)] = true;
    }

    bool contains(int pn) const {
        if (bits_.empty())
            return circle_.count(pn) > 0;
        return pn >= 0 && std::size_t(pn) < bits_.size() && bits_[std::size_t(pn)];
    }

private:
    const CirclePersons& circle_;
    std::vector<bool> bits_;
};

// The upper-cased union marks, made once per stored value: a table holds only a few.
class UnionMarks {
public:
    QString upper(const StoredRows& rows, int column) {
        if (!rows.has(column))
            return QString().toUpper();
        const QByteArrayView stored = rows.utf8(column);
        for (const auto& [bytes, mark] : known_)
            if (bytes.isNull() == stored.isNull() && QByteArrayView(bytes) == stored)
                return mark;
        QString mark = rows.text(column).toUpper();
        if (known_.size() < kKept)
            known_.emplace_back(stored.isNull() ? QByteArray() : QByteArray(stored.data(), stored.size()), mark);
        return mark;
    }

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::pair<QByteArray, QString>> known_;
};

// The union dates as sortable keys. A key made from plain ASCII (as a display date is) is
// kept by its stored text and shared by the unions of the same date: a table holds many
// unions without a date or with a bare year. Only so many are kept, so that a table of
// all-different dates does not hold each one twice.
class UnionDates {
public:
    QString key(const StoredRows& rows, int column) {
        if (!rows.has(column))
            return DisplayToDateKey(QString());
        const QByteArrayView stored = rows.utf8(column);
        if (!std::all_of(stored.begin(), stored.end(), [](char c) { return uchar(c) < 0x80; }))
            return DisplayToDateKey(rows.text(column));
        std::string text(stored.data() ? stored.data() : "", std::size_t(stored.size()));
        if (const auto it = known_.find(text); it != known_.end())
            return it->second;
        QString key = DisplayToDateKey(QLatin1StringView(stored.data(), stored.size()));
        if (known_.size() < kKept)
            known_.emplace(std::move(text), key);
        return key;
    }

private:
    static constexpr std::size_t kKept = 4096;
    std::unordered_map<std::string, QString> known_;
};

}  // namespace

void PersonCircle::AddAllPersons(bool withFamilies) {
    // One walk over each table: the privacy filter is asked on the record the walk stands
    // on, and a union is taken from its own row.
    db::Table* a = db_.ATab;
    a->setIndexName(QString());
    db_.setParentIndexState(0);
    a->cancelRange();
    if (reads_ != TableReads::Statements || !addAllPersonsByStatements(withFamilies)) {
        circle_.reserve(circle_.size() + std::size_t(std::max(0, a->recordCount())));
        for (a->first(); !a->eof(); a->next()) {
            const int pn = number(a, fields::PN);
            if (pn > 0 && db_.MayShowCurrentPerson())
                circle_.insert(pn);
        }
        if (withFamilies)
            addAllFamiliesByCursor();
    }
}

void PersonCircle::addAllFamiliesByCursor() {
    db::Table* e = db_.ETab;
    e->cancelRange();
    e->setIndexName(QString());
    families_.reserve(families_.size() + std::size_t(std::max(0, e->recordCount())));
    for (e->first(); !e->eof(); e->next()) {
        // A union comes in when either partner may be shown (the admitted set is known).
        if (circle_.count(number(e, fields::PNM)) || circle_.count(number(e, fields::PNF)))
            AddFamilyRow();
    }
}

bool PersonCircle::addAllPersonsByStatements(bool withFamilies) {
    // The persons in any order (the circle is a set). The cursor then stands where its walk
    // would have ended: on the last record.
    namespace f = fields;
    db::Table* a = db_.ATab;
    const bool filter = db_.options().checked(options::oLeb);
    std::vector<StoredRows::Column> personColumns = {{f::PN, true}};
    if (filter)
        for (const QString& name : FamilyDatabase::PrivacyFilterFields())
            personColumns.push_back({name, false});
    StoredRows persons(a, personColumns);
    if (!persons.usable())
        return false;
    // Both tables are read whole: through a memory map their pages are not copied out of
    // the system's file cache one by one (into memory the build has to fetch fresh).
    const db::MappedReadsOf mapped({a, withFamilies ? db_.ETab : nullptr}, kMappedBytes);
    const FamilyDatabase::RowText personText = [&](const QString& field) {
        const QStringList& names = FamilyDatabase::PrivacyFilterFields();
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i) == field)
                return persons.text(i + 1);
        return QString();
    };
    const FamilyDatabase::RowSecondDate personSecond = [&](int kind) { return db_.SecondDateOfRow(kind, personText); };
    // The persons' array grows as it fills: counting the rows first would read another index
    // of the table (the numbers are small enough to be moved on).
    persons.each([&] {
        const int pn = persons.number(0);
        // The numbers mostly come ascending (the file reads them from their index): each
        // one then goes to the end without a search.
        if (pn > 0 && (!filter || db_.MayShowPersonRow(personText, personSecond)))
            circle_.insert(pn);
    });
    a->last();
    if (!withFamilies)
        return true;

    // The unions in stored order, which gives the same families as the primary index's
    // order as long as no number is stored twice: the first row of a number is kept.
    db::Table* e = db_.ETab;
    e->cancelRange();
    e->setIndexName(QString());
    StoredRows unions(e, {{f::EN, true},
                          {f::PNM, true},
                          {f::PNF, true},
                          {f::ENrM, true},
                          {f::ENrF, true},
                          {f::V, false},
                          {f::Datum, false}});
    if (!unions.usable() || !families_.empty()) {
        addAllFamiliesByCursor();
        return true;
    }
    // Room for every union at once: the array of the large entries is filled without being
    // moved on, and only the pages it uses are touched.
    families_.reserve(std::size_t(std::max(0, e->recordCount())));
    const CircleMembers members(circle_);
    UnionMarks marks;
    UnionDates dates;
    bool twice = false;
    unions.each([&] {
        const int pnm = unions.number(1), pnf = unions.number(2);
        // A union comes in when either partner may be shown.
        if (twice || (!members.contains(pnm) && !members.contains(pnf)))
            return;
        CircleFamily fam;
        fam.en = unions.number(0);
        fam.pnm = pnm;
        fam.pnf = pnf;
        fam.enrm = unions.number(3);
        fam.enrf = unions.number(4);
        fam.v = marks.upper(unions, 5);
        fam.dat = dates.key(unions, 6);
        // Stored in number order, each one goes to the end.
        if (!families_.emplace(fam.en, std::move(fam)))
            twice = true;
    });
    if (twice) {
        // A number stored twice: which of its rows comes first is the index's to say.
        families_.clear();
        addAllFamiliesByCursor();
        return true;
    }
    e->last();
    return true;
}

void PersonCircle::AddAncestors(int start, int n, int base) {
    // Depth first, father line first, mothers parked; a person already listed is not
    // walked again (pedigree collapse).
    std::vector<std::pair<int, int>> stack;
    stack.push_back({start, n});
    while (!stack.empty()) {
        auto [pn, remaining] = stack.back();
        stack.pop_back();
        while (pn > 0 && remaining > 0 && db_.GoToPN(pn)) {
            if (!AddToWorkList(pn, base + 1 + (n - remaining)))
                break;
            const int father = number(db_.ATab, fields::Vater);
            stack.push_back({number(db_.ATab, fields::Mutter), remaining - 1});
            pn = father;
            --remaining;
        }
    }
}

void PersonCircle::AddTopAncestors(int start, int n, int base) {
    std::vector<std::pair<int, int>> stack;
    stack.push_back({start, n});
    while (!stack.empty()) {
        auto [pn, remaining] = stack.back();
        stack.pop_back();
        while (pn > 0 && remaining > 0 && db_.GoToPN(pn)) {
            const int father = number(db_.ATab, fields::Vater);
            if (father == 0 || remaining == 1)
                AddToWorkList(pn, base + 1 + (n - remaining));
            stack.push_back({number(db_.ATab, fields::Mutter), remaining - 1});
            pn = father;
            --remaining;
        }
    }
}

void PersonCircle::AddFatherLine(int start, int n, int base) {
    int pn = start;
    for (int remaining = n; remaining >= 1 && pn > 0 && db_.GoToPN(pn); --remaining) {
        AddToWorkList(pn, base + 1 + (n - remaining));
        pn = number(db_.ATab, fields::Vater);
    }
}

void PersonCircle::AddMotherLine(int start, int n, int base) {
    int pn = start;
    for (int remaining = n; remaining >= 1 && pn > 0 && db_.GoToPN(pn); --remaining) {
        AddToWorkList(pn, base + 1 + (n - remaining));
        pn = number(db_.ATab, fields::Mutter);
    }
}

void PersonCircle::AddNameStemAncestors(int start, int base, int n) {
    const QString stem = surnameOf(start);
    if (stem.isNull())
        return;
    AddToWorkList(start, base + 1);
    int current = start;
    int remaining = n - 1;
    while (current > 0 && remaining > 0) {
        --remaining;
        db_.GoToPN(current);
        const int father = number(db_.ATab, fields::Vater);
        const int mother = number(db_.ATab, fields::Mutter);
        const int gen = base + n - remaining;
        int next = 0;
        for (int parent : {father, mother}) {
            if (parent > 0 && surnameOf(parent).compare(stem, Qt::CaseInsensitive) == 0 &&
                AddToWorkList(parent, gen)) {
                next = parent;
                break;
            }
        }
        current = next;
    }
}

void PersonCircle::CollectDescendants(int start, int stemKind, int base, int lastLevel) {
    if (start < 1 || !db_.GoToPN(start))
        return;
    const QString stem = surnameOf(start);
    std::vector<std::pair<int, int>> stack;  // person, level
    stack.push_back({start, base});
    while (!stack.empty()) {
        auto [pn, level] = stack.back();
        stack.pop_back();
        if (!AddToWorkList(pn, level) || lastLevel < level + 1)
            continue;
        if (!db_.GoToPN(pn))
            continue;
        const QString sex = text(db_.ATab, fields::Geschl).trimmed().toLower();
        // A stem goes on through sons (father stems), daughters (mother stems) or bearers of
        // the stem's surname; the start person always opens it.
        if (pn != start) {
            if (stemKind == 2 && sex != QLatin1String("m"))
                continue;
            if (stemKind == 3 && sex != QLatin1String("f") && sex != QLatin1String("w"))
                continue;
            if (stemKind == 1 && surnameOf(pn).compare(stem, Qt::CaseInsensitive) != 0)
                continue;
        }
        const QList<int> kids = childrenOf(pn);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, level + 1});
    }
}

bool PersonCircle::AddDescentLine(double k1, double k2) {
    double a = std::max(k1, k2);
    const double b = std::min(k1, k2);
    if (b < 1) {
        ShowMessageKind(QStringLiteral("Nachfahre hat keine Kekule-Nummer!"), 2);
        return false;
    }
    if (a <= 1) {
        ShowMessageKind(QStringLiteral("Vorfahre hat keine Kekule-Nummer >1!"), 2);
        return false;
    }
    AddToWorkList(db_.KekToPN(a), int(db_.Gen(a)));
    bool reached = false;
    do {
        a = std::floor(a / 2);
        AddToWorkList(db_.KekToPN(a), int(db_.Gen(a)));
        reached = a == b;
    } while (!reached && a > 1);
    if (!reached) {
        ShowMessageKind(QStringLiteral("Es liegt keine direkte Abstammung vor!"), 2);
        work_.clear();
        return false;
    }
    return true;
}

void PersonCircle::AddListedPersons(const QList<int>& pns) {
    for (int pn : pns)
        AddToWorkList(pn, 0);
}

QList<int> PersonCircle::ConnectedPersons(int pn) {
    QList<int> result;
    if (pn < 1 || !db_.VbTab || !db_.VbTab->isActive())
        return result;
    db::Table* v = db_.VbTab;
    auto collect = [&](const QString& index, int key, const QString& field, bool withUnion) {
        if (key < 1)
            return;
        v->setIndexName(index);
        v->setRange({key}, {key});
        std::vector<std::pair<int, int>> found;
        for (v->first(); !v->eof(); v->next())
            found.push_back({number(v, field), number(v, fields::EN)});
        v->cancelRange();
        for (const auto& [person, en] : found) {
            result.append(person);
            if (withUnion && en > 0) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({en})) {
                    result.append(number(db_.ETab, fields::PNM));
                    result.append(number(db_.ETab, fields::PNF));
                }
            }
        }
    };
    if (db_.GoToPN(pn)) {
        const bool male = text(db_.ATab, fields::Geschl).trimmed() == QLatin1String("m");
        for (const Union& u : unionsOf(pn, male))
            collect(QStringLiteral("InxC"), u.en, fields::PNV, false);
    }
    collect(QStringLiteral("InxA"), pn, fields::PNV, false);
    collect(QStringLiteral("InxB"), pn, fields::PN, true);
    result.removeAll(0);
    return result;
}

void PersonCircle::AddAllLinkedPersons(int start, bool withFamilies) {
    // Everything reachable through parents, unions, children and connections. The privacy
    // filter still decides who enters the circle: a hidden person is a bridge to others,
    // never written himself.
    std::deque<int> queue;
    std::set<int> seen;
    auto enqueue = [&](int pn) {
        if (pn > 0 && seen.insert(pn).second)
            queue.push_back(pn);
    };
    enqueue(start);
    while (!queue.empty()) {
        const int pn = queue.front();
        queue.pop_front();
        AddToCircle(pn);
        if (!db_.GoToPN(pn))
            continue;
        enqueue(number(db_.ATab, fields::Vater));
        enqueue(number(db_.ATab, fields::Mutter));
        const bool male = text(db_.ATab, fields::Geschl).trimmed().toLower() == QLatin1String("m");
        for (const Union& u : unionsOf(pn, male)) {
            enqueue(male ? u.pnf : u.pnm);
            if (withFamilies) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({u.en}))
                    AddFamilyRow();
            }
        }
        for (int child : childrenOf(pn))
            enqueue(child);
        for (int other : ConnectedPersons(pn))
            enqueue(other);
    }
    // Families whose both partners were refused are not part of the export.
    families_.eraseIf([this](const auto& entry) {
        return !circle_.contains(entry.second.pnm) && !circle_.contains(entry.second.pnf);
    });
}

void PersonCircle::ExtendPersonCircle(bool addSelf, bool spouses, bool children, bool parents) {
    if (!addSelf && !spouses && !children && !parents)
        return;
    // The extension is one step deep: only the persons listed before it are extended.
    std::vector<int> listed;
    listed.reserve(work_.size());
    for (const auto& [pn, gen] : work_)
        listed.push_back(pn);
    int step = 0;
    for (int pn : listed) {
        if (++step % 2000 == 0)
            QCoreApplication::processEvents();
        if (!admitted(pn))
            continue;
        const bool male = text(db_.ATab, fields::Geschl).trimmed() == QLatin1String("m");
        const int father = number(db_.ATab, fields::Vater);
        const int mother = number(db_.ATab, fields::Mutter);
        if (addSelf)
            AddToCircle(pn);
        if (parents) {
            AddToCircle(father);
            AddToCircle(mother);
        }
        for (const Union& u : unionsOf(pn, male)) {
            if (addSelf && (admitted(u.pnm) || admitted(u.pnf))) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({u.en}))
                    AddFamilyRow();
            }
            if (spouses) {
                AddToWorkList(u.pnm, 0);
                AddToWorkList(u.pnf, 0);
                AddToCircle(u.pnm);
                AddToCircle(u.pnf);
            }
            if (children && u.v == QLatin1String("X")) {
                for (int child : childrenOf(pn)) {
                    db_.GoToPN(child);
                    const int cf = number(db_.ATab, fields::Vater);
                    const int cm = number(db_.ATab, fields::Mutter);
                    if (cf == u.pnm && cm == u.pnf) {
                        AddToWorkList(child, 0);
                        AddToCircle(child);
                    }
                }
            }
        }
    }
}

void PersonCircle::AddConnectedPersonsToCircle() {
    std::vector<int> listed;
    for (const auto& [pn, gen] : work_)
        listed.push_back(pn);
    for (int pn : listed) {
        if (!admitted(pn))
            continue;
        for (int other : ConnectedPersons(pn))
            if (AddToCircle(other))
                AddToWorkList(other, 0);
    }
}

void PersonCircle::CopyCircleToWorkList() {
    for (int pn : circle_)
        AddToWorkList(pn, 0);
}

void PersonCircle::CopyWorkListToCircle() {
    for (const auto& [pn, gen] : work_)
        AddToCircle(pn);
}

bool PersonCircle::BuildPersonCircle(int startPn, const CircleOptions& o) {
    clear();
    std::vector<std::unique_ptr<db::ReadGuard>> reads;
    for (db::Table* t : {db_.ATab, db_.ETab, db_.VbTab})
        if (t && t->isActive())
            reads.push_back(std::make_unique<db::ReadGuard>(std::initializer_list<db::Table*>{t}));
    const int n = std::clamp(o.generations, 1, 53);
    bool ok = true;
    switch (o.base) {
    case CircleBase::AllPersons: AddAllPersons(true); return true;
    case CircleBase::Ancestors: AddAncestors(startPn, n, 1); break;
    case CircleBase::FatherLine: AddFatherLine(startPn, n, 1); break;
    case CircleBase::MotherLine: AddMotherLine(startPn, n, 1); break;
    case CircleBase::NameStemAncestors: AddNameStemAncestors(startPn, 1, n); break;
    case CircleBase::Descendants: CollectDescendants(startPn, 0, 1, n); break;
    case CircleBase::FatherStems: CollectDescendants(startPn, 2, 1, n); break;
    case CircleBase::MotherStems: CollectDescendants(startPn, 3, 1, n); break;
    case CircleBase::NameStems: CollectDescendants(startPn, 1, 1, n); break;
    case CircleBase::DescentLine: ok = AddDescentLine(o.kekule1, o.kekule2); break;
    case CircleBase::SqlResult:
    case CircleBase::TablePersons: AddListedPersons(o.listedPersons); break;
    case CircleBase::AllLinked: AddAllLinkedPersons(startPn, true); return true;
    }
    // Spouses and children of the base persons, then their connected persons; then every
    // listed person who may be shown, with all of his unions.
    ExtendPersonCircle(false, o.spouses, o.children, false);
    if (o.connected)
        AddConnectedPersonsToCircle();
    CopyCircleToWorkList();
    ExtendPersonCircle(true, false, false, false);
    return ok;
}

}  // namespace familydb
