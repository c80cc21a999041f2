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

#include <algorithm>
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
    bool found = false;
    bool shown = false;
    QString sex, given, birth = kBlankDateField, death = kBlankDateField;
    int father = 0, mother = 0;
    QString marks[3];  // "Signatur", "VSig", "Status"
    QString cause, places[5];
    QString surname;
    QString stored[4];  // birth, baptism, death and burial date as stored
};

// The fields of Ahnen.db a person's collection reads, in the order PersonDates takes them;
// the privacy filter's own fields follow.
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

struct CollectedUnion {
    int en = 0, pnm = 0, pnf = 0;
    bool chosen = false;
    QString kind, datum, qualifier, place, text, memo;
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
    // One kinship search for the godparents of the whole run.
    std::unique_ptr<charts::KinshipSearcher> kinship;
    bool phasesTried = false, connectionsTried = false;
    // LebPhasen.db and the godparents of Verbund.db, each read once, whole, by person
    // number; null when a table cannot be read so (its cursor then reads person by person).
    struct Phase {
        QString kind, preferred, name, place;  // "Art", "Vorzug", "Lebensph", "Ort"
    };
    std::unique_ptr<QHash<int, QList<Phase>>> phaseRows;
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

    // A person as a row gives it: `read` answers a field of Ahnen.db (number fields as
    // numbers), `shown` the privacy filter.
    template <typename Read, typename Number>
    static PersonDates personOfRow(const Read& read, const Number& numberOf, bool shown) {
        PersonDates r;
        r.found = true;
        r.sex = read(f::Geschl).trimmed().left(1).toLower();
        r.shown = shown;
        if (!r.shown) return r;
        r.given = read(f::VName).trimmed();
        r.birth = LifeDateField(read(f::GebDat), read(f::GD));
        r.death = LifeDateField(read(f::SterDat), read(f::SD));
        r.father = numberOf(f::Vater);
        r.mother = numberOf(f::Mutter);
        r.marks[0] = read(f::Signatur);
        r.marks[1] = read(f::VSig);
        r.marks[2] = read(f::Status);
        r.cause = read(f::TodesUrs);
        r.places[0] = read(f::GebOrt);
        r.places[1] = read(f::SterOrt);
        r.places[2] = read(f::Herkunft);
        r.places[3] = read(f::TaufOrt);
        r.places[4] = read(f::BestOrt);
        r.surname = read(f::FName).trimmed();
        r.stored[0] = read(f::GebDat);
        r.stored[1] = read(f::TaufDat);
        r.stored[2] = read(f::SterDat);
        r.stored[3] = read(f::BestDat);
        return r;
    }

    // A statistics run reads Ahnen.db once, whole, with one question; a run for a single
    // person (the family analysis) reads the persons it meets one by one.
    bool preloadTried = false;
    std::unique_ptr<QHash<int, PersonDates>> persons;
    // A parent's children: father by pn, mother by -pn.
    struct ChildEntry {
        qint64 rowid;
        int pn;
        int other;  // the other parent
        double sort;
    };
    // The fields the children's own question names; without one of them it reads them in
    // another order, so the children are then asked for.
    inline static const QStringList kChildFields = {f::PN,     f::Vater,  f::Mutter, f::GebDat,
                                                    f::TaufDat, f::Geschl, f::FName,  f::VName};
    std::unique_ptr<QHash<int, QList<ChildEntry>>> childRows;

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
        auto all = std::make_unique<QHash<int, PersonDates>>();
        // The children of every parent come from the same rows when the fields their order
        // needs are there; otherwise each couple's children are asked for.
        const bool withChildren = std::all_of(kChildFields.begin(), kChildFields.end(),
                                              [&](const QString& field) { return fields.contains(field); });
        auto kids = std::make_unique<QHash<int, QList<ChildEntry>>>();
        try {
            ::db::ReadStatement s(*a, QStringLiteral("SELECT ") + quoted(fields) +
                                          QStringLiteral(", rowid FROM main.data ORDER BY ") + ::db::quoteIdent(f::PN) +
                                          QStringLiteral(", rowid"));
            ::db::ReadStatement::Run run(s);
            const auto column = [&](const QString& field) { return int(fields.indexOf(field)); };
            const familydb::FamilyDatabase::RowText read = [&](const QString& field) {
                const int c = column(field);
                return c < 0 ? QString() : s.text(c);
            };
            const auto numberOf = [&](const QString& field) {
                const int c = column(field);
                return c < 0 ? 0 : int(s.integer(c));
            };
            const familydb::FamilyDatabase::RowSecondDate second = [&](int kind) { return db.SecondDateOfRow(kind, read); };
            const int pnColumn = column(f::PN);
            const int rowidColumn = int(fields.size());
            while (s.step()) {
                const int p = int(s.integer(pnColumn));
                if (withChildren) {
                    const double sort = familydb::ChildReads::ChildSortValue(read(f::GebDat), read(f::TaufDat));
                    const qint64 rowid = s.integer(rowidColumn);
                    const int father = numberOf(f::Vater), mother = numberOf(f::Mutter);
                    // Keyed as the children's reads are: by father pn, by mother -pn.
                    if (father > 0) (*kids)[father].append({rowid, p, mother, sort});
                    if (mother > 0) (*kids)[-mother].append({rowid, p, father, sort});
                }
                // The first row of a number is the one a search by number finds.
                if (p <= 0 || all->contains(p)) continue;
                all->insert(p, personOfRow(read, numberOf, db.MayShowPersonRow(read, second)));
            }
        } catch (const std::exception&) {
            return;  // the persons are then read one by one
        }
        persons = std::move(all);
        if (!withChildren) return;
        for (QList<ChildEntry>& list : *kids) {
            // In the order of entry, then by the sort date, as the children's reads give them.
            std::sort(list.begin(), list.end(), [](const ChildEntry& x, const ChildEntry& y) { return x.rowid < y.rowid; });
            std::stable_sort(list.begin(), list.end(), [](const ChildEntry& x, const ChildEntry& y) { return x.sort < y.sort; });
        }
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
        for (const ChildEntry& c : childRows->value(father > 0 ? parent : -parent))
            if (c.other == wanted) result << c.pn;
        return result;
    }

    // Ehen.db read once, whole, into each partner's marriages, during a statistics run
    // whose persons are in memory; null otherwise (each person's marriages are then asked).
    bool marriagesTried = false;
    std::unique_ptr<QHash<int, QList<familydb::ChildReads::MarriageRow>>> husbandRows, wifeRows;
    QSet<int> firstWives;  // persons with a marriage of the woman's ordinal 1

    void preloadMarriages() {
        marriagesTried = true;
        if (!persons) return;
        std::unique_ptr<::db::Table> own;
        bool tried = false;
        ::db::Table* e = ownCursor(db.ETab, own, tried);
        const QStringList fields = {f::EN,   f::PNM, f::PNF, f::V, f::Datum, f::ENrM, f::ENrF, f::MarriageKind,
                                    f::D,    f::Ort, f::O,   f::Text, f::Memo};
        auto husbands = std::make_unique<QHash<int, QList<familydb::ChildReads::MarriageRow>>>();
        auto wives = std::make_unique<QHash<int, QList<familydb::ChildReads::MarriageRow>>>();
        QSet<int> first;
        // The ranges as the marriage display's questions take them: ordinals 0 to 100.
        const QString range = QStringLiteral(", %1 BETWEEN 0 AND 100, %2 BETWEEN 0 AND 100, %2 = 1")
                                  .arg(::db::quoteIdent(f::ENrM), ::db::quoteIdent(f::ENrF));
        if (!readWhole(e, fields, QStringLiteral("SELECT ") + quoted(fields) + range + QStringLiteral(" FROM main.data ORDER BY rowid"),
                       QString(), [&](const ::db::ReadStatement& r) {
                           const familydb::ChildReads::MarriageRow m{
                               int(r.integer(0)), int(r.integer(1)), int(r.integer(2)), r.text(3),  r.text(4),
                               int(r.integer(5)), int(r.integer(6)), r.text(7),          r.text(8),  r.text(9),
                               r.text(10),        r.text(11),        r.text(12)};
                           if (r.integer(13) != 0) (*husbands)[m.pnm].append(m);
                           if (r.integer(14) != 0) (*wives)[m.pnf].append(m);
                           if (r.integer(15) != 0) first.insert(m.pnf);
                       }))
            return;
        // By the partner's ordinal, equal ordinals in the order of entry.
        for (auto& list : *husbands)
            std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.ordinalM < y.ordinalM; });
        for (auto& list : *wives)
            std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.ordinalF < y.ordinalF; });
        husbandRows = std::move(husbands);
        wifeRows = std::move(wives);
        firstWives = std::move(first);
    }

    // The marriages of pn as the marriage display shows them (see ChildReads::Marriages).
    QList<familydb::ChildReads::MarriageRow> marriages(int p, const QString& sex) {
        if (!preloadTried) preloadPersons();
        if (!marriagesTried) preloadMarriages();
        if (!husbandRows) return reads.Marriages(p, sex);
        const bool man = sex == QLatin1String("m");
        if (man || (sex == QLatin1String("u") && !firstWives.contains(p))) return husbandRows->value(p);
        return wifeRows->value(p);
    }

    PersonDates person(int p) {
        if (!preloadTried) preloadPersons();
        if (persons) return p > 0 ? persons->value(p) : PersonDates();
        if (p <= 0 || !db.GoToPN(p)) return {};
        return personOfRow([this](const QString& field) { return text(db.ATab, field); },
                           [this](const QString& field) { return number(db.ATab, field); }, db.MayShowCurrentPerson());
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
        QStringList occupations;
        auto phase = [&](const QString& kind, const QString& preferred, const QString& name, const QString& rawPlace) {
            const QString place = rawPlace.trimmed();
            if (preferred.trimmed().toUpper() == QLatin1String("X") && !place.isEmpty())
                subjects->CollectSubjectItems(ItemPlaces, SubjectPlaces, Period, 1, place);
            const QString trimmed = name.trimmed();
            if (kind.trimmed().toUpper() != QLatin1String("WOH") && !trimmed.startsWith(QStringLiteral("lebt")) &&
                !trimmed.isEmpty())
                occupations << trimmed;
        };
        if (!phaseRowsTried) {
            phaseRowsTried = true;
            // In the order of the table's main index: by person, then the phases' sequence.
            const QStringList fields = {f::PN, f::Art, f::Vorzug, f::Lebensph, f::Ort, f::Folge};
            auto all = std::make_unique<QHash<int, QList<Phase>>>();
            if (readWhole(l, fields,
                          QStringLiteral("SELECT ") + quoted(fields.mid(0, 5)) + QStringLiteral(" FROM main.data ORDER BY ") +
                              quoted({f::PN, f::Folge}) + QStringLiteral(", rowid"),
                          QString(), [&](const ::db::ReadStatement& r) {
                              (*all)[int(r.integer(0))].append({r.text(1), r.text(2), r.text(3), r.text(4)});
                          }))
                phaseRows = std::move(all);
        }
        if (phaseRows) {
            for (const Phase& ph : phaseRows->value(p)) phase(ph.kind, ph.preferred, ph.name, ph.place);
            subjects->CollectSubjectItems(ItemOccupations, SubjectLifePhases, Period, Category, occupations.join(u','));
            return;
        }
        try {
            l->setIndexName(QString());
            l->setRange({p}, {p});
            for (l->first(); !l->eof(); l->next())
                phase(text(l, f::Art), text(l, f::Vorzug), text(l, f::Lebensph), text(l, f::Ort));
            l->cancelRange();
        } catch (const std::exception&) {
            // Unreadable phases leave the occupations uncounted.
        }
        subjects->CollectSubjectItems(ItemOccupations, SubjectLifePhases, Period, Category, occupations.join(u','));
    }

    // The surname of a person the privacy filter shows, empty otherwise.
    QString shownSurname(int p) { return person(p).surname; }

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
                          familydb::kGodparentKind,
                          [&](const ::db::ReadStatement& r) { (*all)[int(r.integer(0))].append(int(r.integer(1))); }))
                godparentRows = std::move(all);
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
        const QString father = shownSurname(me.father);
        const QString mother = shownSurname(me.mother);
        for (const int g : godparents) {
            if (g > 0 && !kinship)
                kinship = std::make_unique<charts::KinshipSearcher>(
                    db, t.StatisticsActive ? charts::KinshipSearcher::Reads::WholeTablesOnce
                                           : charts::KinshipSearcher::Reads::AsAsked);
            const QString words = g > 0 ? kinship->Text(p, g, 5, 5, false, false) : QString();
            subjects->CountGodparentKinship(Category, Period, words);
            const PersonDates godparent = person(g);
            subjects->CountGodparentNames(Category, Period, me.given, father, mother, godparent.surname, godparent.given);
        }
    }

    // A marriage as the person's marriage rows give it, whole: no second read of Ehen.db.
    static CollectedUnion unionOf(const familydb::ChildReads::MarriageRow& m) {
        CollectedUnion u;
        u.en = m.en;
        u.pnm = m.pnm;
        u.pnf = m.pnf;
        u.chosen = m.selected.trimmed().toUpper() == QLatin1String("X");
        u.kind = m.kind.trimmed();
        u.datum = m.date;
        u.qualifier = m.dateQualifier;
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

        const PersonDates me = person(p);
        if (!me.found || !me.shown) return false;
        SexIndex = me.sex == QLatin1String("m") ? 0 : 1;
        Category = SexIndex == 0 ? 2 : 1;

        double b = DateFieldToYears(me.birth);
        if (b == 0) b = DateFieldToYears(me.death) - 60;
        Period = t.PeriodOfDate(b);
        Birth = ExactDateFieldValue(me.birth);

        if (subjects && t.StatisticsActive) {
            subjects->CollectPerson(me.given, me.cause, me.places, Category, Period);
            collectLifePhases(p);
            collectGodparents(p, me);
        }

        t.CountYearEvent(YearBirths, 0, Birth);
        if (Birth != 0) add(0, 29, monthOfField(me.birth), -1, Period);
        PrevEvent = Birth;

        Death = ExactDateFieldValue(me.death);
        t.CountYearEvent(YearDeaths, 0, Death);
        if (Death != 0) add(SexIndex, 31, monthOfField(me.death), -1, Period);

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
        QList<CollectedUnion> chosen;
        for (const auto& m : marriages(p, me.sex.isEmpty() ? QStringLiteral("u") : me.sex)) {
            CollectedUnion u = unionOf(m);
            if (u.chosen) chosen << u;
        }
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
        const QString field = LifeDateField(u.datum, u.qualifier);
        MarriageValue = ExactDateFieldValue(field);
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
        if (MarriageValue != 0 && CountingSide) add(0, 28, monthOfField(field), -1, Period);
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
            const PersonDates p = person(partner);
            PartnerBirth = ExactDateFieldValue(p.birth);
            PartnerDeath = ExactDateFieldValue(p.death);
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
        if (db.options().number(reports::options::marriage::KindGrp) == 1) {
            QString memo = u.memo;
            memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return memo.split(u'\n');
        }
        QStringList lines;
        if (u.pnm + u.pnf == 0) return lines;
        int n = 0;
        for (const int child : children(u.pnm, u.pnf)) {
            const PersonDates c = person(child);
            QString given = c.given;
            given.remove(QChar(0x00B0));
            // A hidden child keeps its place in the numbering but shows no dates.
            lines << QString::number(++n) + QStringLiteral(".) ") + given + QStringLiteral(" *") + c.birth +
                         QStringLiteral(" +") + c.death + QString(14, u' ') + u'%' + QString::number(child);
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
            for (const auto& m : marriages(me.father, QStringLiteral("m"))) {
                if (m.pnf != me.mother || m.selected.trimmed().toUpper() != QLatin1String("X")) continue;
                return m.kind.trimmed().toUpper() == QLatin1String("U") ? 4 : 3;
            }
        }
        return 0;
    }
};

LifeDataCollector::LifeDataCollector(familydb::FamilyDatabase& db, LifeDataTables& tables, SubjectStatistics* subjects)
    : d_(std::make_unique<Impl>(db, tables, subjects)) {}

LifeDataCollector::~LifeDataCollector() = default;

bool LifeDataCollector::ShownStoredDates(int pn, QString dates[4]) {
    const PersonDates p = d_->person(pn);
    if (!p.found || !p.shown) return false;
    for (int i = 0; i < 4; ++i) dates[i] = p.stored[i];
    return true;
}

bool LifeDataCollector::CollectLifeData(int pn) {
    d_->out = &LifeDataLines;
    d_->ancestorRun = AncestorStatisticsRun;
    return d_->collect(pn);
}

}  // namespace reports
