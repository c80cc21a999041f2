#include "reports/statistics/lifedatacollection.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/charts/kinship.h"
#include "reports/entries/marriageoptions.h"
#include "reports/statistics/subjectstatistics.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <exception>

namespace reports {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

constexpr int kLineWidth = 90;
const QString kBlankDateField = QStringLiteral("  .  .    ");

// The month of a date field ("dd.mm.yyyy"), 0 when none.
int monthOfField(const QString& field) { return StrToIntOrZero(field.mid(3, 2)); }

struct PersonDates {
    // What every meeting of a person reads comes first, in one or two cache lines: a run meets
    // each person as itself, as a partner, a child, a parent and a godparent, in no order.
    bool found = false;
    bool shown = false;
    int father = 0, mother = 0;
    // The values of the birth and death fields, worked out once.
    double birthYears = 0, birthExact = 0, deathYears = 0, deathExact = 0;
    int birthMonth = 0, deathMonth = 0;
    // The years of the stored birth, baptism, death and burial dates (0: none).
    int years[4] = {0, 0, 0, 0};
    QString sex, given, birth = kBlankDateField, death = kBlankDateField;
    QString marks[3];  // "Signatur", "VSig", "Status"
    QString cause, places[5];  // places trimmed
    QString surname;
};

// The year of a stored date ("yyyy.mm.dd" or a bare year); 0 when there is none.
int yearOfStored(const QString& stored) {
    bool ok = false;
    const int y = QStringView(stored).trimmed().left(4).toInt(&ok);
    return ok && y > 0 ? y : 0;
}

// The fields of Ahnen.db a person's collection reads, in the order of PersonField; the
// privacy filter's own fields follow.
enum PersonField {
    FieldPN, FieldSex, FieldGiven, FieldBirth, FieldBirthQualifier, FieldDeath, FieldDeathQualifier,
    FieldFather, FieldMother, FieldSignatur, FieldVSig, FieldStatus, FieldCause, FieldBirthPlace,
    FieldDeathPlace, FieldOrigin, FieldBaptismPlace, FieldBurialPlace, FieldSurname, FieldBaptism, FieldBurial,
    PersonFieldCount
};

const QStringList& personFields() {
    static const QStringList names = [] {
        QStringList r = {f::PN,      f::Geschl,  f::VName,    f::GebDat, f::GD,      f::SterDat, f::SD,
                         f::Vater,   f::Mutter,  f::Signatur, f::VSig,   f::Status,  f::TodesUrs, f::GebOrt,
                         f::SterOrt, f::Herkunft, f::TaufOrt, f::BestOrt, f::FName,  f::TaufDat, f::BestDat};
        for (const QString& name : familydb::FamilyDatabase::PrivacyFilterFields())
            if (!r.contains(name)) r << name;
        return r;
    }();
    return names;
}

// A person as a row gives it: `read` answers a field of PersonField, `numberOf` a number
// field, `shown` the privacy filter.
template <typename Read, typename Number>
PersonDates personOfRow(const Read& read, const Number& numberOf, bool shown) {
    PersonDates r;
    r.found = true;
    r.sex = read(FieldSex).trimmed().left(1).toLower();
    r.shown = shown;
    if (!r.shown) return r;
    r.given = read(FieldGiven).trimmed();
    const QString birth = read(FieldBirth), death = read(FieldDeath);
    r.years[0] = yearOfStored(birth);
    r.years[1] = yearOfStored(read(FieldBaptism));
    r.years[2] = yearOfStored(death);
    r.years[3] = yearOfStored(read(FieldBurial));
    r.birth = LifeDateField(birth, read(FieldBirthQualifier));
    r.death = LifeDateField(death, read(FieldDeathQualifier));
    r.father = numberOf(FieldFather);
    r.mother = numberOf(FieldMother);
    r.marks[0] = read(FieldSignatur);
    r.marks[1] = read(FieldVSig);
    r.marks[2] = read(FieldStatus);
    r.cause = read(FieldCause);
    for (int i = 0; i < 5; ++i) r.places[i] = read(PersonField(FieldBirthPlace + i)).trimmed();
    r.surname = read(FieldSurname).trimmed();
    r.birthYears = DateFieldToYears(r.birth);
    r.birthExact = ExactDateFieldValue(r.birth);
    r.birthMonth = monthOfField(r.birth);
    r.deathYears = DateFieldToYears(r.death);
    r.deathExact = ExactDateFieldValue(r.death);
    r.deathMonth = monthOfField(r.death);
    return r;
}

const PersonDates kNoPerson;

// The texts of a run's reads that repeat from row to row (sexes, names, places, causes,
// marks, kinds of life phase), each kept once: a row's text of such a field is then a
// shared copy, not a new string.
class TextPool {
public:
    QString text(QByteArrayView utf8) {
        if (utf8.isEmpty()) return QString();
        const std::string_view key(utf8.data(), size_t(utf8.size()));
        if (const auto found = pool_.find(key); found != pool_.end()) return found->second;
        QString t = QString::fromUtf8(utf8);
        pool_.emplace(std::string(key), t);
        return t;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> pool_;
};

struct CollectedUnion {
    int en = 0, pnm = 0, pnf = 0;
    int ordinalM = 0, ordinalF = 0;  // the husband's and the wife's ordinal
    QString kind, place, text, memo;
    QString field;  // the date as a date field with its qualifier
    double value = 0;  // its exact value (0: none or qualified)
    int month = 0;
};

}  // namespace

QString LifeDateField(const QString& value, const QString& qualifier) {
    const QString t = value.trimmed();
    if (t.isEmpty() || IsEmptyDateText(t)) return kBlankDateField;
    // Typed dates go through their key as the person dates do: the blanks of a missing day
    // and month ("  .  .1993", trimmed ".  .1993") are put back in front, so a year alone
    // stays a year and is not read from the wrong places.
    const QString key = IsStoredDateText(t) ? t : DisplayToDateKey(t);
    return PutQualifierInDateField(DateTextToField10(DateKeyToDisplay(key)), qualifier.trimmed().toLower());
}

QString RomanNumeral(int n) {
    if (n < 1) return QString();
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                        {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                        {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                        {1, "I"}};
    QString r;
    for (const auto& [value, letters] : parts)
        while (n >= value) {
            r += QLatin1String(letters);
            n -= value;
        }
    return r;
}

struct LifeDataCollector::Impl {
    familydb::FamilyDatabase& db;
    LifeDataTables& t;
    SubjectStatistics* subjects;
    familydb::ChildReads reads;
    std::unique_ptr<::db::Table> phases, connections;
    // One kinship search for the godparents of the whole run, over the rows the run reads
    // (the persons, marriages and godparent links) while it fills them; null when the run
    // reads the persons one by one.
    std::unique_ptr<charts::KinshipSearcher> kinship;
    std::shared_ptr<charts::KinshipRows> kinshipRows;
    bool phasesTried = false, connectionsTried = false;
    // LebPhasen.db and the godparents of Verbund.db, each read once, whole, by person
    // number; null when a table cannot be read so (its cursor then reads person by person).
    // What a person's life phases give: the places of the preferred residences and the
    // occupations, in the order of the phases.
    struct Phases {
        QStringList places;
        QStringList occupations;
    };
    std::unique_ptr<QHash<int, Phases>> phaseRows;
    TextPool pool;
    std::unique_ptr<QHash<int, QList<int>>> godparentRows;
    bool phaseRowsTried = false, godparentRowsTried = false;
    bool ancestorRun = false;
    QStringList* out = nullptr;

    // Person state.
    int pn = 0;
    int SexIndex = 0, Category = 2, Period = 1;
    double Birth = 0, Death = 0, PrevEvent = 0, MarriageValue = 0;
    double PartnerBirth = 0, PartnerDeath = 0, AgeDifference = 1000, LastChild = 0;
    bool PartnerRecorded = false, SeveralMarriages = false, HasChildren = false, CountingSide = false;
    double MarriageCount = 0, ChildCount = 0;
    QString line, item;

    Impl(familydb::FamilyDatabase& d, LifeDataTables& tables, SubjectStatistics* s)
        : db(d), t(tables), subjects(s), reads(d) {}

    // ------------------------------------------------------------------ reads

    // A statistics run reads Ahnen.db once, whole, with one question; a run for a single
    // person (the family analysis) reads the persons it meets one by one.
    bool preloadTried = false, preloaded = false;
    std::vector<PersonDates> personRows;  // in the order of their numbers
    std::vector<int> personSlot;          // by number: 1 + the place in personRows, 0 none
    QHash<int, int> sparseSlot;           // the same where the numbers lie too far apart
    // A parent's children: father by pn, mother by -pn.
    struct ChildEntry {
        int parent;  // the key: the father's pn or minus the mother's
        qint64 rowid;
        int pn;
        int other;  // the other parent
        double sort;
    };
    // The fields the children's own question names; without one of them it reads them in
    // another order, so the children are then asked for.
    inline static const QStringList kChildFields = {f::PN,     f::Vater,  f::Mutter, f::GebDat,
                                                    f::TaufDat, f::Geschl, f::FName,  f::VName};
    // Every child twice (by father and by mother), by key, each key's children by their
    // sort date and then in the order of entry, as the children's reads give them; null
    // when the children are asked for.
    std::unique_ptr<std::vector<ChildEntry>> childRows;

    const PersonDates* preloadedPerson(int p) const {
        if (p <= 0) return nullptr;
        int slot = 0;
        if (!personSlot.empty()) slot = size_t(p) < personSlot.size() ? personSlot[size_t(p)] : 0;
        else slot = sparseSlot.value(p);
        return slot > 0 ? &personRows[size_t(slot - 1)] : nullptr;
    }

    void preloadPersons() {
        preloadTried = true;
        if (!t.StatisticsActive || !familydb::rows::usable(db.ATab)) return;
        std::unique_ptr<::db::Table> own;
        bool tried = false;
        ::db::Table* a = ownCursor(db.ATab, own, tried);
        if (!a) return;
        QStringList fields;
        for (const QString& name : personFields())
            if (a->hasField(name)) fields << name;
        if (!fields.contains(f::PN)) return;
        // The column of each field the collection reads (-1: the table has none).
        int columns[PersonFieldCount];
        for (int i = 0; i < PersonFieldCount; ++i) columns[i] = int(fields.indexOf(personFields().at(i)));
        QHash<QString, int> columnOfName;
        for (int c = 0; c < fields.size(); ++c) columnOfName.insert(fields.at(c), c);
        std::vector<PersonDates> rows;
        rows.reserve(size_t(std::max<qint64>(0, a->recordCount())));
        // The children of every parent come from the same rows when the fields their order
        // needs are there; otherwise each couple's children are asked for.
        const bool withChildren = std::all_of(kChildFields.begin(), kChildFields.end(),
                                              [&](const QString& field) { return fields.contains(field); });
        auto kids = std::make_unique<std::vector<ChildEntry>>();
        if (withChildren) kids->reserve(2 * rows.capacity());
        // Only the subjects of a statistics run ask for kinship (the godparents').
        if (subjects) {
            kinshipRows = std::make_shared<charts::KinshipRows>();
            kinshipRows->reserve(rows.capacity());
        }
        std::vector<int> numbers;  // the number of each row kept
        int highest = 0;
        try {
            // In the order of entry: the first row of a number is then the one a search by
            // number finds.
            ::db::ReadStatement s(*a, QStringLiteral("SELECT ") + quoted(fields) +
                                          QStringLiteral(", rowid FROM main.data ORDER BY rowid"));
            ::db::ReadStatement::Run run(s);
            const auto read = [&](PersonField field) {
                const int c = columns[field];
                if (c < 0) return QString();
                switch (field) {
                case FieldBirth:
                case FieldBaptism:
                case FieldDeath:
                case FieldBurial: return s.text(c);  // dates repeat too seldom to be kept
                default: return pool.text(s.utf8(c));
                }
            };
            const auto numberOf = [&](PersonField field) {
                const int c = columns[field];
                return c < 0 ? 0 : int(s.integer(c));
            };
            // The privacy filter asks for its fields by name.
            const familydb::FamilyDatabase::RowText readNamed = [&](const QString& field) {
                const int c = columnOfName.value(field, -1);
                return c < 0 ? QString() : s.text(c);
            };
            const familydb::FamilyDatabase::RowSecondDate second = [&](int kind) {
                return db.SecondDateOfRow(kind, readNamed);
            };
            const int rowidColumn = int(fields.size());
            while (s.step()) {
                const int p = int(s.integer(columns[FieldPN]));
                if (kinshipRows)
                    kinshipRows->addPerson(p, numberOf(FieldFather), numberOf(FieldMother), read(FieldSex));
                if (withChildren) {
                    const double sort = familydb::ChildReads::ChildSortValue(read(FieldBirth), read(FieldBaptism));
                    const qint64 rowid = s.integer(rowidColumn);
                    const int father = numberOf(FieldFather), mother = numberOf(FieldMother);
                    // Keyed as the children's reads are: by father pn, by mother -pn.
                    if (father > 0) kids->push_back({father, rowid, p, mother, sort});
                    if (mother > 0) kids->push_back({-mother, rowid, p, father, sort});
                }
                if (p <= 0) continue;
                highest = std::max(highest, p);
                numbers.push_back(p);
                rows.push_back(personOfRow(read, numberOf, db.MayShowPersonRow(readNamed, second)));
            }
        } catch (const std::exception&) {
            kinshipRows.reset();
            return;  // the persons are then read one by one
        }
        if (kinshipRows) kinshipRows->complete(charts::KinshipRows::Persons);
        personRows = std::move(rows);
        // Numbers 1..n as a plain index; numbers far apart by a hash.
        // A number met again keeps its first row.
        if (size_t(highest) <= 4 * personRows.size() + 1024) {
            personSlot.assign(size_t(highest) + 1, 0);
            for (size_t i = 0; i < personRows.size(); ++i)
                if (int& slot = personSlot[size_t(numbers[i])]; slot == 0) slot = int(i) + 1;
        } else {
            for (size_t i = 0; i < personRows.size(); ++i)
                if (!sparseSlot.contains(numbers[i])) sparseSlot.insert(numbers[i], int(i) + 1);
        }
        preloaded = true;
        if (!withChildren) return;
        std::sort(kids->begin(), kids->end(), [](const ChildEntry& x, const ChildEntry& y) {
            if (x.parent != y.parent) return x.parent < y.parent;
            if (x.sort != y.sort) return x.sort < y.sort;
            return x.rowid < y.rowid;
        });
        childRows = std::move(kids);
    }

    // The children of a couple in the order the children's reads give them.
    QList<int> children(int father, int mother) {
        if (!preloadTried) preloadPersons();
        if (!childRows) return reads.Children(father, mother, false);
        QList<int> result;
        const int parent = father > 0 ? father : mother;
        if (parent <= 0) return result;
        const int wanted = father > 0 ? mother : father;
        const int key = father > 0 ? parent : -parent;
        const auto first = std::lower_bound(childRows->begin(), childRows->end(), key,
                                            [](const ChildEntry& c, int k) { return c.parent < k; });
        for (auto c = first; c != childRows->end() && c->parent == key; ++c)
            if (c->other == wanted) result << c->pn;
        return result;
    }

    // Ehen.db read once, whole, into each partner's marriages marked "X" (the only ones the
    // collection follows), during a statistics run whose persons are in memory; null
    // otherwise (each person's marriages are then asked).
    bool marriagesTried = false;
    std::unique_ptr<QHash<int, QList<CollectedUnion>>> husbandRows, wifeRows;
    QSet<int> firstWives;  // persons with a marriage of the woman's ordinal 1

    void preloadMarriages() {
        marriagesTried = true;
        if (!preloaded) return;
        std::unique_ptr<::db::Table> own;
        bool tried = false;
        ::db::Table* e = ownCursor(db.ETab, own, tried);
        const QStringList fields = {f::EN,   f::PNM, f::PNF, f::V, f::Datum, f::ENrM, f::ENrF, f::MarriageKind,
                                    f::D,    f::Ort, f::O,   f::Text, f::Memo};
        auto husbands = std::make_unique<QHash<int, QList<CollectedUnion>>>();
        auto wives = std::make_unique<QHash<int, QList<CollectedUnion>>>();
        QSet<int> first;
        // The ranges as the marriage display's questions take them: ordinals 0 to 100.
        const QString range = QStringLiteral(", %1 BETWEEN 0 AND 100, %2 BETWEEN 0 AND 100, %2 = 1")
                                  .arg(::db::quoteIdent(f::ENrM), ::db::quoteIdent(f::ENrF));
        const bool memoChildren = childrenFromMemo();
        if (!readWhole(e, fields, QStringLiteral("SELECT ") + quoted(fields) + range + QStringLiteral(" FROM main.data ORDER BY rowid"),
                       QString(), [&](const ::db::ReadStatement& r) {
                           // The marks, kinds, qualifiers and places repeat from row to row.
                           const QString selected = pool.text(r.utf8(3)), kind = pool.text(r.utf8(7));
                           if (kinshipRows)
                               kinshipRows->addMarriage(int(r.integer(1)), int(r.integer(5)), int(r.integer(2)),
                                                        int(r.integer(6)), selected, kind);
                           if (r.integer(15) != 0) first.insert(int(r.integer(2)));
                           const bool asHusband = r.integer(13) != 0, asWife = r.integer(14) != 0;
                           if (!asHusband && !asWife) return;
                           if (!isChosen(selected)) return;
                           const familydb::ChildReads::MarriageRow m{
                               int(r.integer(0)), int(r.integer(1)), int(r.integer(2)), QString(),  r.text(4),
                               int(r.integer(5)), int(r.integer(6)), kind,  pool.text(r.utf8(8)),  pool.text(r.utf8(9)),
                               QString(),         r.text(11),        memoChildren ? r.text(12) : QString()};
                           const CollectedUnion u = unionOf(m);
                           if (asHusband) (*husbands)[m.pnm].append(u);
                           if (asWife) (*wives)[m.pnf].append(u);
                       }))
            return;
        if (kinshipRows) kinshipRows->complete(charts::KinshipRows::Marriages);
        // By the partner's ordinal, equal ordinals in the order of entry.
        for (QList<CollectedUnion>& list : *husbands)
            if (list.size() > 1)
                std::stable_sort(list.begin(), list.end(),
                                 [](const CollectedUnion& x, const CollectedUnion& y) { return x.ordinalM < y.ordinalM; });
        for (QList<CollectedUnion>& list : *wives)
            if (list.size() > 1)
                std::stable_sort(list.begin(), list.end(),
                                 [](const CollectedUnion& x, const CollectedUnion& y) { return x.ordinalF < y.ordinalF; });
        husbandRows = std::move(husbands);
        wifeRows = std::move(wives);
        firstWives = std::move(first);
    }

    static bool isChosen(const QString& selected) { return selected.trimmed().toUpper() == QLatin1String("X"); }

    bool childrenFromMemo() const { return db.options().number(reports::options::marriage::KindGrp) == 1; }

    // The marriages of pn marked "X", in the order the marriage display shows them (see
    // ChildReads::Marriages).
    QList<CollectedUnion> marriages(int p, const QString& sex) {
        if (!preloadTried) preloadPersons();
        if (!marriagesTried) preloadMarriages();
        if (!husbandRows) {
            QList<CollectedUnion> chosen;
            for (const auto& m : reads.Marriages(p, sex))
                if (isChosen(m.selected)) chosen << unionOf(m);
            return chosen;
        }
        const bool man = sex == QLatin1String("m");
        if (man || (sex == QLatin1String("u") && !firstWives.contains(p))) return husbandRows->value(p);
        return wifeRows->value(p);
    }

    // The persons one collection read one by one (no statistics run): kept until the next.
    std::deque<PersonDates> asked;

    const PersonDates& person(int p) {
        if (!preloadTried) preloadPersons();
        if (preloaded) {
            const PersonDates* found = preloadedPerson(p);
            return found ? *found : kNoPerson;
        }
        if (p <= 0 || !db.GoToPN(p)) return kNoPerson;
        const QStringList& names = personFields();
        asked.push_back(personOfRow([&](PersonField field) { return text(db.ATab, names.at(field)); },
                                    [&](PersonField field) { return number(db.ATab, names.at(field)); },
                                    db.MayShowCurrentPerson()));
        return asked.back();
    }

    // A read-only cursor of the run's own on a table of the database, opened once; the
    // cursors the windows follow are not moved.
    static ::db::Table* ownCursor(::db::Table* of, std::unique_ptr<::db::Table>& own, bool& tried) {
        if (!tried) {
            tried = true;
            if (familydb::rows::usable(of)) {
                own = std::make_unique<::db::Table>();
                own->setDatabaseName(of->databaseName());
                own->setTableName(of->tableName());
                try {
                    own->setReadOnly(true);
                    own->open();
                } catch (const std::exception&) {
                    own.reset();
                }
            }
        }
        return own.get();
    }

    // Runs `sql` once over the file of the cursor `on` when it has all `fields` (binding
    // `bound` to its one parameter when given), calling `row` with the statement for every
    // row; false when the file cannot be read so.
    template <typename Row>
    static bool readWhole(::db::Table* on, const QStringList& fields, const QString& sql, const QString& bound,
                          const Row& row) {
        if (!on || !std::all_of(fields.begin(), fields.end(), [&](const QString& field) { return on->hasField(field); }))
            return false;
        try {
            ::db::ReadStatement s(*on, sql);
            ::db::ReadStatement::Run run(s);
            if (!bound.isEmpty()) s.bind(1, bound);
            while (s.step()) row(s);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    static QString quoted(const QStringList& fields) {
        QStringList r;
        for (const QString& field : fields) r << ::db::quoteIdent(field);
        return r.join(QStringLiteral(", "));
    }

    // The person's life phases: the preferred residence as a place of life, the other
    // phases (not residences, not "lebt ...") as occupations.
    void collectLifePhases(int p) {
        ::db::Table* l = ownCursor(db.LTab, phases, phasesTried);
        if (!l) return;
        // A phase read: the preferred residence as a place of life, the other phases (not
        // residences, not "lebt ...") as occupations.
        const auto phase = [](Phases& into, const QString& kind, const QString& preferred, const QString& name,
                              const QString& rawPlace) {
            const QString place = rawPlace.trimmed();
            if (preferred.trimmed().toUpper() == QLatin1String("X") && !place.isEmpty()) into.places << place;
            const QString trimmed = name.trimmed();
            if (kind.trimmed().toUpper() != QLatin1String("WOH") && !trimmed.startsWith(QStringLiteral("lebt")) &&
                !trimmed.isEmpty())
                into.occupations << trimmed;
        };
        if (!phaseRowsTried) {
            phaseRowsTried = true;
            // In the order of the table's main index: by person, then the phases' sequence.
            const QStringList fields = {f::PN, f::Art, f::Vorzug, f::Lebensph, f::Ort, f::Folge};
            auto all = std::make_unique<QHash<int, Phases>>();
            int lastPn = 0;
            Phases* last = nullptr;
            if (readWhole(l, fields,
                          QStringLiteral("SELECT ") + quoted(fields.mid(0, 5)) + QStringLiteral(" FROM main.data ORDER BY ") +
                              quoted({f::PN, f::Folge}) + QStringLiteral(", rowid"),
                          QString(), [&](const ::db::ReadStatement& r) {
                              const int rowPn = int(r.integer(0));
                              if (!last || rowPn != lastPn) {
                                  last = &(*all)[rowPn];
                                  lastPn = rowPn;
                              }
                              phase(*last, pool.text(r.utf8(1)), pool.text(r.utf8(2)), pool.text(r.utf8(3)),
                                    pool.text(r.utf8(4)));
                          }))
                phaseRows = std::move(all);
        }
        Phases own;
        const Phases* phases = &own;
        if (phaseRows) {
            const auto found = phaseRows->constFind(p);
            if (found != phaseRows->constEnd()) phases = &found.value();
        } else {
            try {
                l->setIndexName(QString());
                l->setRange({p}, {p});
                for (l->first(); !l->eof(); l->next())
                    phase(own, text(l, f::Art), text(l, f::Vorzug), text(l, f::Lebensph), text(l, f::Ort));
                l->cancelRange();
            } catch (const std::exception&) {
                // Phases that cannot be read further count as far as they were read.
            }
        }
        for (const QString& place : phases->places)
            subjects->CollectSubjectItems(ItemPlaces, SubjectPlaces, Period, 1, place);
        subjects->CollectSubjectItems(ItemOccupations, SubjectLifePhases, Period, Category,
                                      phases->occupations.size() == 1 ? phases->occupations.first()
                                                                      : phases->occupations.join(u','));
    }

    // The surname of a person the privacy filter shows, empty otherwise.
    const QString& shownSurname(int p) { return person(p).surname; }

    // The person's godparents (Verbund.db rows of kind "PAT", in index order): their
    // kinship to the child and whether the child bears their surname or given names.
    void collectGodparents(int p, const PersonDates& me) {
        ::db::Table* v = ownCursor(db.VbTab, connections, connectionsTried);
        if (!v) return;
        QList<int> godparents;
        if (!godparentRowsTried) {
            godparentRowsTried = true;
            // The rows of the godparent kind in the order of the index "PN;Art".
            const QStringList fields = {f::PN, f::PNV, f::Art};
            const QString art = ::db::quoteIdent(f::Art) + QStringLiteral(" COLLATE VLN_DE");
            auto all = std::make_unique<QHash<int, QList<int>>>();
            if (readWhole(v, fields,
                          QStringLiteral("SELECT ") + quoted(fields.mid(0, 2)) + QStringLiteral(" FROM main.data WHERE ") +
                              art + QStringLiteral(" = ? ORDER BY ") + ::db::quoteIdent(f::PN) + QStringLiteral(", ") +
                              art + QStringLiteral(", rowid"),
                          familydb::kGodparentKind, [&](const ::db::ReadStatement& r) {
                              const int child = int(r.integer(0)), godparent = int(r.integer(1));
                              (*all)[child].append(godparent);
                              if (kinshipRows) kinshipRows->addGodparent(child, godparent);
                          })) {
                godparentRows = std::move(all);
                if (kinshipRows) kinshipRows->complete(charts::KinshipRows::Godparents);
            }
        }
        if (godparentRows) {
            godparents = godparentRows->value(p);
        } else {
            try {
                if (!v->hasRecordWith(f::PN, {p})) return;
                v->setIndexFieldNames(QStringLiteral("PN;Art"));
                v->setRange({p, familydb::kGodparentKind}, {p, familydb::kGodparentKind});
                for (v->first(); !v->eof(); v->next()) godparents << number(v, f::PNV);
                v->cancelRange();
            } catch (const std::exception&) {
                return;  // unreadable connections count no godparents
            }
        }
        if (godparents.isEmpty()) return;
        const QString& father = shownSurname(me.father);
        const QString& mother = shownSurname(me.mother);
        for (const int g : godparents) {
            if (g > 0 && !kinship) makeKinshipSearcher();
            const QString words = g > 0 ? kinship->Text(p, g, 5, 5, false, false) : QString();
            subjects->CountGodparentKinship(Category, Period, words);
            const PersonDates& godparent = person(g);
            subjects->CountGodparentNames(Category, Period, me.given, father, mother, godparent.surname, godparent.given);
        }
    }

    // The run's kinship search: over the rows read for the collection (the marriages are
    // read first when no person has asked for them yet), or reading the tables whole itself
    // during a statistics run whose persons are read one by one.
    void makeKinshipSearcher() {
        if (!marriagesTried) preloadMarriages();
        if (kinshipRows && kinshipRows->holds(charts::KinshipRows::Persons))
            kinship = std::make_unique<charts::KinshipSearcher>(db, std::move(kinshipRows));
        else
            kinship = std::make_unique<charts::KinshipSearcher>(
                db, t.StatisticsActive ? charts::KinshipSearcher::Reads::WholeTablesOnce
                                       : charts::KinshipSearcher::Reads::AsAsked);
        kinshipRows.reset();
    }

    // A marriage marked "X" as the person's marriage rows give it, whole, its date worked
    // out: no second read of Ehen.db.
    static CollectedUnion unionOf(const familydb::ChildReads::MarriageRow& m) {
        CollectedUnion u;
        u.en = m.en;
        u.pnm = m.pnm;
        u.pnf = m.pnf;
        u.ordinalM = m.ordinalM;
        u.ordinalF = m.ordinalF;
        u.kind = m.kind.trimmed();
        u.field = LifeDateField(m.date, m.dateQualifier);
        u.value = ExactDateFieldValue(u.field);
        u.month = monthOfField(u.field);
        u.place = m.place.trimmed();
        u.text = m.text;
        u.memo = m.memo;
        return u;
    }

    // ------------------------------------------------------------------ summary lines

    void AppendSummaryItem() {
        if (kLineWidth - line.size() < item.size()) {
            if (!line.endsWith(u' ')) line += u' ';
            *out << line;
            line.clear();
        }
        // A line grows item by item up to its width: room for all of it at once.
        if (line.isEmpty()) line.reserve(kLineWidth + 1);
        line += item;
        item.clear();
        if (line.size() >= 1 && line.size() <= kLineWidth - 1 && !line.endsWith(u' ')) line += u' ';
    }

    void FlushSummaryLine() {
        if (line.isEmpty()) return;
        if (!line.endsWith(u' ')) line += u' ';
        *out << line;
        line.clear();
    }

    void append(const QString& text) {
        item = text;
        AppendSummaryItem();
    }

    QString add(int sexIndex, int slot, double value, int side, int period) {
        return t.AddLifeDataValue(sexIndex, slot, value, side, period);
    }

    // ------------------------------------------------------------------ person

    void ResetMarriageState() {
        PartnerBirth = 0;
        PartnerDeath = 0;
        AgeDifference = 1000;
        ChildCount = 0;
        LastChild = 0;
        HasChildren = false;
    }

    bool collect(int p) {
        pn = p;
        Birth = PrevEvent = MarriageValue = MarriageCount = 0;
        Death = 0;
        ResetMarriageState();
        out->clear();
        line.clear();
        item.clear();
        asked.clear();

        const PersonDates& me = person(p);
        if (!me.found || !me.shown) return false;
        SexIndex = me.sex == QLatin1String("m") ? 0 : 1;
        Category = SexIndex == 0 ? 2 : 1;

        double b = me.birthYears;
        if (b == 0) b = me.deathYears - 60;
        Period = t.PeriodOfDate(b);
        Birth = me.birthExact;

        if (subjects && t.StatisticsActive) {
            subjects->CollectPerson(me.given, me.cause, me.places, Category, Period);
            collectLifePhases(p);
            collectGodparents(p, me);
        }

        t.CountYearEvent(YearBirths, 0, Birth);
        if (Birth != 0) add(0, 29, me.birthMonth, -1, Period);
        PrevEvent = Birth;

        Death = me.deathExact;
        t.CountYearEvent(YearDeaths, 0, Death);
        if (Death != 0) add(SexIndex, 31, me.deathMonth, -1, Period);

        if (Birth != 0 && Death != 0) {
            const double age = YearSpanNoZero(Birth, Death);
            append(QStringLiteral("a=") + add(SexIndex, 1, age, -1, Period));
            const LifeDataSlot& children = t.slot(3);
            const LifeDataSlot& infants = t.slot(5);
            if (age <= (children.Bins - 1) * children.Width) add(SexIndex, 3, age, -1, Period);
            if (age <= (infants.Bins - 1) * infants.Width) {
                add(SexIndex, 5, age, -1, Period);
                if (t.settings().legitimacy) {
                    const int cls = LegitimacyOfChild(me);
                    const int legit = cls == 1 || cls == 4 || cls == 5 ? 1 : 0;
                    add(legit, 7, age, -1, Period);
                }
            }
            t.AddLivingYears(YearLiving, SexIndex, Birth, Death);
        } else if (Birth != 0) {
            t.AddLivingYears(YearLiving, SexIndex, Birth, Birth + 60);
        } else if (Death != 0) {
            t.AddLivingYears(YearLiving, SexIndex, Death - 60, Death);
        }

        // The marriages in the order the marriage display shows them.
        const QList<CollectedUnion> chosen = marriages(p, me.sex.isEmpty() ? QStringLiteral("u") : me.sex);
        SeveralMarriages = chosen.size() > 1;
        int j = 0;
        for (const CollectedUnion& u : chosen) {
            ++j;
            if (subjects && t.StatisticsActive && !u.place.isEmpty())
                subjects->CollectSubjectItems(ItemPlaces, SubjectPlaces, Period, 2, u.place);
            CollectMarriage(j, u);
            if (MarriageValue != 0) {
                t.CountYearEvent(YearMarriages, 0, MarriageValue);
                const double own = Death != 0 ? YearSpanNoZero(MarriageValue, Death) : 0;
                const double partner = PartnerDeath != 0 ? YearSpanNoZero(MarriageValue, PartnerDeath) : 0;
                const double duration = std::min(own, partner);
                if (duration > 0) add(SexIndex, 33, duration, 0, Period);
                if (j == 1 && Birth == 0 && Death == 0)
                    t.AddLivingYears(YearLiving, SexIndex, MarriageValue - 25, MarriageValue + 35);
                if (PartnerBirth == 0 && PartnerDeath == 0)
                    t.AddLivingYears(YearLiving, 1 - SexIndex, MarriageValue - 25, MarriageValue + 35);
            }
            CollectChildren(j, u);
            CollectMarriageEnd();
            FlushSummaryLine();
        }
        if (MarriageCount > 0) {
            add(SexIndex, 26, MarriageCount, -1, Period);
            append(QString::number(int(MarriageCount)) + QStringLiteral(" Ehe(n)"));
        }
        if (Death != 0 && PartnerDeath != 0) {
            const double widowhood = YearSpanNoZero(PartnerDeath, Death);
            append(QStringLiteral("w=") + add(0, 30, widowhood, 0, Period));
        }
        FlushSummaryLine();
        return true;
    }

    void CollectMarriage(int j, const CollectedUnion& u) {
        MarriageCount += 1;
        const QString prefix = SeveralMarriages ? RomanNumeral(j) + u'.' : QString();
        QString marriageItem = prefix + QStringLiteral("oo=");
        const int ageSlot = j == 1 ? 9 : 11;
        MarriageValue = u.value;
        if (MarriageValue != 0 && PartnerDeath != 0) {
            const double span = YearSpanNoZero(PartnerDeath, MarriageValue);
            append(QStringLiteral("dh=") + add(SexIndex, 15, span, -1, Period));
        }
        if (Birth != 0 && MarriageValue != 0)
            marriageItem += add(SexIndex, ageSlot, YearSpanNoZero(Birth, MarriageValue), -1, Period);
        else
            marriageItem += u'?';
        append(marriageItem);
        PrevEvent = MarriageValue;
        ResetMarriageState();
        LoadPartnerDates(j, u);
        CountingSide = SexIndex == 0 || !PartnerRecorded;
        if (MarriageValue != 0 && CountingSide) add(0, 28, u.month, -1, Period);
    }

    // The date after a mark in a partner text: a mark before ">" belongs to the other
    // person and is passed over.
    double partnerTextDate(QString text, QChar mark) {
        const qsizetype g = text.indexOf(u'>') + 1;
        auto find = [&]() -> qsizetype {
            qsizetype s = text.indexOf(mark) + 1;
            if (s > 0 && s < text.size() && text.at(s) == mark) ++s;
            return s;
        };
        qsizetype s = find();
        while (s > 0 && s < g) {
            text.remove(s - 1, 1);
            s = find();
        }
        if (s <= 0) return 0;
        return ExactDateFieldValue(ScanDateAt(text, int(s)));
    }

    void LoadPartnerDates(int j, const CollectedUnion& u) {
        const int partner = u.pnm == pn ? u.pnf : u.pnm;
        PartnerRecorded = u.pnm > 0 && u.pnf > 0 && partner > 0;
        const int diffSlot = j == 1 ? 13 : 14;
        if (PartnerRecorded) {
            const PersonDates& p = person(partner);
            PartnerBirth = p.birthExact;
            PartnerDeath = p.deathExact;
            CountAgeDifference(diffSlot);
            return;
        }
        if (u.text.trimmed().isEmpty()) return;
        PartnerBirth = partnerTextDate(u.text, u'*');
        if (PartnerBirth != 0) CountAgeDifference(diffSlot);
        PartnerDeath = partnerTextDate(u.text, u'+');
    }

    void CountAgeDifference(int slot) {
        if (Birth == 0 || PartnerBirth == 0) return;
        AgeDifference = PartnerBirth - Birth;
        append(QStringLiteral("d=") + add(0, slot, AgeDifference, 0, Period));
    }

    QStringList childLines(const CollectedUnion& u) {
        if (childrenFromMemo()) {
            QString memo = u.memo;
            memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return memo.split(u'\n');
        }
        QStringList lines;
        if (u.pnm + u.pnf == 0) return lines;
        int n = 0;
        for (const int child : children(u.pnm, u.pnf)) {
            const PersonDates& c = person(child);
            QString given = c.given;
            given.remove(QChar(0x00B0));
            // A hidden child keeps its place in the numbering but shows no dates.
            // Built in one piece (a run writes a line per child and parent).
            lines << QString(QString::number(++n) % QLatin1String(".) ") % given % QLatin1String(" *") % c.birth %
                             QLatin1String(" +") % c.death % QLatin1String("              %") % QString::number(child));
        }
        return lines;
    }

    void CollectChildren(int j, const CollectedUnion& u) {
        bool fromMarriage = true;  // the previous event is still the marriage
        for (const QString& l : childLines(u)) {
            if (l.isEmpty() || l.at(0) < QChar(u' ')) continue;
            const qsizetype dot = l.indexOf(QStringLiteral(".)"));
            if (dot != 1 && dot != 2) continue;
            HasChildren = true;
            if (CountingSide) ChildCount += 1;
            const QString label = l.left(dot + 1);
            QString childItem = label + QStringLiteral("K=");
            qsizetype star = l.indexOf(u'*');
            if (star < 0) continue;
            qsizetype at = star + 1;  // 1-based position of the mark
            if (star + 1 < l.size() && (l.at(star + 1) == u'*' || l.at(star + 1) == u'+')) ++at;
            const QString field = ScanDateAt(l, int(at));
            double v = DateFieldToYears(field);
            if (v == 0) continue;
            const int p = t.PeriodOfDate(v);
            v = ExactDateFieldValue(field);
            if (v != 0 && Birth != 0) {
                const double age = YearSpanNoZero(Birth, v);
                if (j == 1 && label == QLatin1String("1."))
                    append(QStringLiteral("aek=") + add(SexIndex, 18, age, -1, p));
                add(SexIndex, 20, age, -1, p);
            }
            if (subjects && t.StatisticsActive && t.settings().childrenGivenNames && ancestorRun && CountingSide &&
                (!l.contains(u'#') || l.contains(QStringLiteral("#p")))) {
                const qsizetype start = dot + 3;
                subjects->CollectChildGivenNames(l.mid(start, std::max<qsizetype>(star - start, 0)).trimmed(), p);
            }
            QString value;
            if (PrevEvent == 0 || v == 0) {
                value = QStringLiteral("?");
            } else if (v == PrevEvent) {
                // Twins: no interval, the twin birth is counted by every parent.
                t.addTwin(p);
                value = FloatToDecimalText(0, 2);
            } else if (!CountingSide) {
                value = FloatToDecimalText(YearSpanNoZero(PrevEvent, v), 2);
            } else {
                value = add(0, fromMarriage ? 17 : 22, YearSpanNoZero(PrevEvent, v), 0, p);
            }
            append(childItem + value);
            if (v != 0) {
                PrevEvent = v;
                LastChild = v;
                fromMarriage = false;
            }
        }
    }

    void CollectMarriageEnd() {
        if (HasChildren && Birth != 0 && LastChild != 0) {
            // Only a dated child gives the age at the last child; the marriage date is no child.
            const double age = YearSpanNoZero(Birth, LastChild);
            append(QStringLiteral("alk=") + add(SexIndex, 23, age, 0, Period));
            HasChildren = false;
            if (AgeDifference < 1000)
                append(QStringLiteral("aplk=") + add(-SexIndex, 24, age - AgeDifference, 0, Period));
        }
        if (PartnerBirth != 0 && PartnerDeath != 0)
            append(QStringLiteral("ap=") + FloatToDecimalText(YearSpanNoZero(PartnerBirth, PartnerDeath), 2));
        if (ChildCount > 0) add(0, 25, ChildCount, 0, Period);
    }

    int LegitimacyOfChild(const PersonDates& me) {
        const StatisticsSettings& s = t.settings();
        if (s.legitimacyFromMark && !s.markText.isEmpty()) {
            const QString& field = me.marks[std::clamp(s.markField, 0, 2)];
            const qsizetype at = field.indexOf(s.markText);
            if (at >= 0 && WordAt(field, int(at), QStringLiteral(" ,")) == s.markText) return 5;
        }
        if (me.mother > 0 && me.father <= 0) return 1;
        if (me.father > 0 && me.mother <= 0) return 2;
        if (me.father > 0 && me.mother > 0) {
            for (const CollectedUnion& m : marriages(me.father, QStringLiteral("m"))) {
                if (m.pnf != me.mother) continue;
                return m.kind.toUpper() == QLatin1String("U") ? 4 : 3;
            }
        }
        return 0;
    }
};

LifeDataCollector::LifeDataCollector(familydb::FamilyDatabase& db, LifeDataTables& tables, SubjectStatistics* subjects)
    : d_(std::make_unique<Impl>(db, tables, subjects)) {}

LifeDataCollector::~LifeDataCollector() = default;

bool LifeDataCollector::ShownStoredYears(int pn, int years[4]) {
    const PersonDates& p = d_->person(pn);
    if (!p.found || !p.shown) return false;
    for (int i = 0; i < 4; ++i) years[i] = p.years[i];
    return true;
}

bool LifeDataCollector::CollectLifeData(int pn) {
    d_->out = &LifeDataLines;
    d_->ancestorRun = AncestorStatisticsRun;
    return d_->collect(pn);
}

}  // namespace reports
