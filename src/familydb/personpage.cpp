// The person page's computed parts without a window: texts of a person, the age, the
// ancestor line, the preferred life phase and picture, which sub-records exist, marriages
// and the descendant of an ancestor line.

#include "familydb/personpage.h"

#include "familydb/deathrecord.h"

#include "common/calendar.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "common/namekeys.h"
#include "common/textroutines.h"
#include "familydb/datalists.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/fieldreads.h"
#include "platform/db/table.h"

#include <cmath>

namespace familydb {

namespace {

namespace f = fields;

using rows::number;
using rows::text;
using rows::usable;

// The sort key of a display date (year first), for comparing two dates.
QString sortKey(const QString& display) { return DisplayToDateKey(display.trimmed()); }

// Whether the second date of a range lies later than the first (only compared under the
// year-only option; otherwise any second date counts).
bool HasLaterDate(const QString& first, const QString& second, bool compare) {
    if (IsEmptyDateText(second))
        return false;
    if (!compare)
        return true;
    return sortKey(first) < sortKey(second);
}

struct DateWording {
    bool withWords, yearOnly;
    QString bcSuffix;
};

DateWording wording(const FamilyDatabase& db) {
    const OptionSource& o = db.options();
    return {o.checked(options::Unsch), o.checked(options::nurJahr), o.text(options::BCGrp)};
}

// The second date of a range on a row of Ahnen.db (GebDat2, SterDat2) in display form;
// empty when the database has none or it is empty.
QString secondDateOf(FamilyDatabase& db, db::Table* a, const QString& field) {
    if (!db.HasSecondDates())
        return QString();
    const QString d = DateKeyToDisplay(text(a, field));
    return IsEmptyDateText(d) ? QString() : d;
}

// Birth (or baptism) and death (or burial) of the current row of a table on Ahnen.db as
// worded dates.
void wordedLifeDates(FamilyDatabase& db, db::Table* a, QString& birth, QString& death) {
    const DateWording w = wording(db);
    const QString birthDate = DateKeyToDisplay(text(a, f::GebDat));
    QString birthQual = text(a, f::GD);
    if (HasLaterDate(birthDate, secondDateOf(db, a, f::GebDat2), w.yearOnly))
        birthQual = QStringLiteral("n");
    birth = FirstOrSecondDateText(birthDate, birthQual, DateKeyToDisplay(text(a, f::TaufDat)), text(a, f::TD),
                                  w.withWords, w.yearOnly, w.bcSuffix);
    QString deathDate = DateKeyToDisplay(text(a, f::SterDat));
    QString deathQual = text(a, f::SD);
    const QString death2 = secondDateOf(db, a, f::SterDat2);
    if (HasLaterDate(deathDate, death2, w.yearOnly)) {
        deathDate = death2;
        deathQual = QStringLiteral("v");
    }
    death = FirstOrSecondDateText(deathDate, deathQual, DateKeyToDisplay(text(a, f::BestDat)), text(a, f::BD),
                                  w.withWords, w.yearOnly, w.bcSuffix);
}

QString leftTrimmed(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.mid(i);
}

QString shortTextOfRow(FamilyDatabase& db, db::Table* a) {
    QString birth, death;
    wordedLifeDates(db, a, birth, death);
    return text(a, f::FName) + QStringLiteral(", ") + text(a, f::VName) + QStringLiteral(" *") + leftTrimmed(birth) +
           QStringLiteral(" +") + leftTrimmed(death);
}

}  // namespace

// ---------------------------------------------------------------- texts of a person

QString AncestorLineCode(double k) {
    // Kekule numbers are whole numbers kept exactly below 2^53; anything that is no such
    // number has no line.
    if (!(k >= 1) || k >= 18446744073709551616.0)
        return QString();
    quint64 n = static_cast<quint64>(std::trunc(k));
    if (n == 1)
        return QStringLiteral("P");
    QString line;
    while (n > 1) {
        line += (n & 1) ? QLatin1Char('M') : QLatin1Char('V');
        n >>= 1;
    }
    if (line.size() > 10)
        line = line.left(2) + QLatin1Char('x') + line.right(7);
    return line;
}

QString PersonShortText(FamilyDatabase& db, int pn) {
    if (pn <= 0 || !db.GoToPN(pn))
        return QString();
    return shortTextOfRow(db, db.ATab);
}

db::Table* SecondCursor(FamilyDatabase& db, db::Table* table, const QString& name) {
    if (!usable(table))
        return nullptr;
    auto* t = db.findChild<db::Table*>(name, Qt::FindDirectChildrenOnly);
    if (!t) {
        t = new db::Table(&db);
        t->setObjectName(name);
        // It never keeps the file open beyond the database's own table.
        table->beforeClose.subscribe(t, [t](db::Table&) { t->close(); });
    }
    if (!t->isActive() || t->filePath() != table->filePath()) {
        t->close();
        t->setTableName(table->filePath());
        t->open();
    }
    return t;
}

db::Table* AhnenLookupTable(FamilyDatabase& db) { return SecondCursor(db, db.ATab, QStringLiteral("AhnenLookup")); }

ParentNumbers LookupParents(FamilyDatabase& db, int pn) {
    ParentNumbers parents;
    db::Table* look = pn > 0 ? AhnenLookupTable(db) : nullptr;
    if (look && look->locate(f::PN, {pn})) {
        parents.father = look->value(f::Vater).toInt();
        parents.mother = look->value(f::Mutter).toInt();
    }
    return parents;
}

QString PersonLine(FamilyDatabase& db, int pn) {
    db::Table* t = pn > 0 ? AhnenLookupTable(db) : nullptr;
    if (!t)
        return QString();
    t->setIndexName(QString());
    if (!t->findKey({pn}))
        return QString();
    return shortTextOfRow(db, t);
}

QString PersonShortTextPlaces(FamilyDatabase& db, int pn) {
    if (pn <= 0 || !db.GoToPN(pn))
        return QString();
    db::Table* a = db.ATab;
    const QString birth = YearWithPlace(text(a, f::GebDat), text(a, f::GD), text(a, f::TaufDat), text(a, f::TD));
    const QString death = YearWithPlace(text(a, f::SterDat), text(a, f::SD), text(a, f::BestDat), text(a, f::BD));
    QString result = text(a, f::FName) + QStringLiteral(", ") + NameKey(text(a, f::VName)) + QStringLiteral(" *") +
                     birth + QLatin1Char(' ') + text(a, f::GebOrt) + QStringLiteral(" +") + death + QLatin1Char(' ') +
                     text(a, f::SterOrt);
    const QString blank = ProtectedBlank(db.options());
    if (blank != QLatin1String(" "))
        result.replace(blank, QStringLiteral(" "));
    return result;
}

QString PersonAgeText(const AgeDates& d, const QString& today) {
    const DateField birth =
        FirstOrSecondDateField(d.birth, d.birthQualifier, d.birth2, d.baptism, d.baptismQualifier);
    DateField death = FirstOrSecondDateField(d.death, d.deathQualifier, d.death2, d.burial, d.burialQualifier);
    if (death.Kind == 0 && IsEmptyDateText(death.DateText) && !d.deathWithoutDate) {
        const int currentYear = StrToIntOrZero(today.mid(6, 4));
        if (ParseDateText(birth.DateText).Value > currentYear - 100 && birth.Kind == 1)
            death = MakeDateField(today, QStringLiteral(" "), QString());
    }
    if (birth.Kind * death.Kind != 1)
        return QString();
    const QString age = AgeBetween(birth.DateText, death.DateText, false).trimmed();
    // Of a date without month only the years are known: "56", not the calendar's "56: :"
    // (and "56" reads back as an age of 56 years).
    static const QString yearsAlone = QStringLiteral(": :");
    return age.endsWith(yearsAlone) ? age.chopped(yearsAlone.size()) : age;
}

// ---------------------------------------------------------------- life phases

namespace {

QString periodWording(FamilyDatabase& db, const QString& vonDate, const QString& vonQ, const QString& bisDate,
                      const QString& bisQ, const QString& art, bool withEnd) {
    const DateWording w = wording(db);
    const QString von = FormatQualifiedDate(vonDate, vonQ, w.withWords, w.yearOnly, w.bcSuffix);
    const QString bis =
        withEnd ? FormatQualifiedDate(bisDate, bisQ, w.withWords, w.yearOnly, w.bcSuffix) : QStringLiteral(" ...");
    const QString none = QStringLiteral(" ...");
    const bool hasVon = von != none;
    const bool hasBis = bis != none;
    const bool period = periodKinds().contains(art.trimmed().toUpper());
    auto bare = [](const QString& q) { return q == QLatin1String("g") || q == QLatin1String("i"); };
    QString result;
    if (hasBis && !hasVon)
        result = (bare(bisQ) || !period) ? bis : QStringLiteral(" bis") + bis;
    else if (hasVon && !hasBis)
        result = (bare(vonQ) || !period) ? von : QStringLiteral(" seit") + von;
    else if (hasVon && hasBis)
        result = period ? QStringLiteral(" von") + von + QStringLiteral(" bis") + bis
                        : QStringLiteral(" zwischen") + von + QStringLiteral(" und") + bis;
    return result.trimmed();
}

QString qualifier(const QString& q) { return q.isEmpty() ? QStringLiteral(" ") : q.left(1); }

}  // namespace

QString LifePhasePeriodText(FamilyDatabase& db, db::Table& t) {
    const QString vonQ = qualifier(text(&t, f::V));
    const QString bisQ = qualifier(text(&t, f::B));
    const QString art = text(&t, f::Art);
    if (t.hasField(f::VonDatum))
        return periodWording(db, text(&t, f::VonDatum), vonQ, text(&t, f::BisDatum), bisQ, art, true);
    return periodWording(db, DateKeyToDisplay(text(&t, f::VonDat)), vonQ, QString(), bisQ, art, false);
}

QString LifePhasePeriodText(FamilyDatabase& db, const QString& vonDatum, const QString& vonQualifier,
                            const QString& bisDatum, const QString& bisQualifier, const QString& art) {
    return periodWording(db, vonDatum, qualifier(vonQualifier), bisDatum, qualifier(bisQualifier), art, true);
}

bool GetBeruf(FamilyDatabase& db, int pn) {
    db::Table* l = db.LTab;
    if (!usable(l))
        return false;
    l->setIndexName(QString());
    // Setting the range stands on its first row (at the end when the person has none).
    l->setRange({pn}, {pn});
    for (; !l->eof(); l->next()) {
        if (text(l, f::Vorzug).trimmed().toUpper() == QLatin1String("X"))
            return true;
    }
    return false;
}

QString PlainLifePhasePlaceWords(const QString& place, const QString& qualifier) {
    QString r = QStringLiteral(" in ") + place.trimmed();
    if (!qualifier.trimmed().isEmpty())
        r += QStringLiteral(" (") + qualifier.trimmed() + QLatin1Char(')');
    return r;
}

QString PreferredLifePhaseText(FamilyDatabase& db, int pn, const LifePhasePlaceWords& placeWords) {
    db::Table* l = db.LTab;
    if (!usable(l))
        return QString();
    if (l->state() == db::TableState::Edit || l->state() == db::TableState::Insert)
        l->cancel();
    if (!GetBeruf(db, pn))
        return QString();
    l->loadRecord();
    QString result = LifePhasePeriodText(db, *l);
    const QString phase = text(l, f::Lebensph);
    const QString place = text(l, f::Ort);
    const QString extra = text(l, f::Zusatz);
    if (!phase.isEmpty())
        result += QLatin1Char(' ') + phase;
    if (!place.trimmed().isEmpty())
        result += (placeWords ? placeWords : PlainLifePhasePlaceWords)(place, text(l, f::O));
    if (!extra.isEmpty())
        result += QStringLiteral(", ") + extra;
    if (phase.isEmpty() && !result.isEmpty()) {
        // The verb: "lebte" for a person known dead or born before 1900.
        db::Table* a = db.ATab;
        auto value = [&](const QString& date, const QString& qualifier) {
            return ParseDateValue(DateKeyToDisplay(text(a, date)), text(a, qualifier)).Value;
        };
        auto before1900 = [](double v) { return v > 0 && v < 1900; };
        const bool dead = recordsDeath([&](const QString& field) { return text(a, field); });
        const bool old = before1900(value(f::GebDat, f::GD)) || before1900(value(f::TaufDat, f::TD));
        result = ((dead || old) ? QStringLiteral("lebte") : QStringLiteral("lebt")) + QLatin1Char(' ') + result;
    }
    const int dbl = result.indexOf(QStringLiteral("  "));
    if (dbl >= 0)
        result.remove(dbl, 1);
    return result.trimmed();
}

// ---------------------------------------------------------------- media

QString PreferredMediumFile(FamilyDatabase& db, int pn) {
    db::Table* m = db.MedTab;
    if (!usable(m))
        return QString();
    m->setIndexName(QString());
    m->setRange({pn}, {pn});
    for (m->first(); !m->eof(); m->next()) {
        if (text(m, f::Vorzug).trimmed().toUpper() == QLatin1String("X"))
            return text(m, f::Datei).trimmed();
    }
    return QString();
}

// ---------------------------------------------------------------- existence of sub-records

ExistenceMarks ExistenceOf(FamilyDatabase& db, int pn, bool marriagesRestricted) {
    ExistenceMarks e;
    if (pn <= 0 || !usable(db.ATab))
        return e;
    const bool man = text(db.ATab, f::Geschl) == QLatin1String("m");
    if (usable(db.MedTab)) {
        db.MedTab->setIndexName(QString());
        db.MedTab->cancelRange();
        e.media = db.MedTab->findKey({pn});
    }
    if (usable(db.LTab)) {
        db.LTab->setIndexName(QString());
        db.LTab->cancelRange();
        e.lifePhases = db.LTab->findKey({pn});
    }
    QList<int> marriages;
    if (usable(db.ETab)) {
        if (!marriagesRestricted)
            DisplayEhen(db, pn);
        for (db.ETab->first(); !db.ETab->eof(); db.ETab->next())
            marriages << number(db.ETab, f::EN);
        e.marriages = !marriages.isEmpty();
        if (e.marriages)
            db.ETab->first();
    }
    if (usable(db.VbTab)) {
        // Looked up without moving Verbund.db or switching its order; it is left without a
        // range in its primary order, as a grid showing it expects.
        db::Table* v = db.VbTab;
        v->cancelRange();
        v->setIndexName(QString());
        const bool any = v->hasRecordWith(f::PN, {pn}) || v->hasRecordWith(f::PNV, {pn});
        for (int en : marriages) {
            if (en > 0 && v->hasRecordWith(f::EN, {en})) {
                e.marriageConnections = true;
                break;
            }
        }
        e.connections = any || e.marriageConnections;
    }
    // Children: a person who names this one as father (a man) or mother. Ahnen.db itself
    // stays where it is, so a walk over it is not disturbed by the display.
    e.children = db.ATab->hasRecordWith(man ? f::Vater : f::Mutter, {pn});
    return e;
}

// ---------------------------------------------------------------- marriages

namespace {

const QString kManIndex = QStringLiteral("PNM;ENrM");
const QString kWomanIndex = QStringLiteral("PNF;ENrF");

bool restrictMarriages(db::Table* e, const QString& index, int pn) {
    e->setIndexFieldNames(index);
    e->setRange({pn, 0}, {pn, 100});
    // The range stands on its first row; when that is the first marriage already, it is
    // the row the search below would find (rows of equal key follow it).
    const bool man = index == kManIndex;
    if (!e->eof() && number(e, man ? f::PNM : f::PNF) == pn && number(e, man ? f::ENrM : f::ENrF) == 1)
        return true;
    return e->findKey({pn, 1});
}

}  // namespace

bool DisplayEhen(FamilyDatabase& db, int pn) {
    db::Table* e = db.ETab;
    if (!usable(e))
        return false;
    const QString sex = usable(db.ATab) && !db.ATab->isEmpty() ? text(db.ATab, f::Geschl) : QString();
    if (restrictMarriages(e, sex == QLatin1String("m") ? kManIndex : kWomanIndex, pn))
        return true;
    if (sex == QLatin1String("u"))
        return restrictMarriages(e, kManIndex, pn);
    return false;
}

int numPartner(FamilyDatabase& db, int pn, int& pnm, int& pnf) {
    pnm = pnf = 0;
    if (!usable(db.ETab) || db.ETab->isEmpty())
        return 0;
    pnm = number(db.ETab, f::PNM);
    pnf = number(db.ETab, f::PNF);
    if (pnm <= 0 || pnf <= 0)
        return 0;
    return pn != pnf ? pnf : pnm;
}

bool GetEhe(FamilyDatabase& db, int pnm, int pnf) {
    db::Table* e = db.ETab;
    if (pnm <= 0 || pnf <= 0 || !usable(e))
        return false;
    e->setIndexFieldNames(kManIndex);
    e->setRange({pnm, 0}, {pnm, 100});
    for (e->first(); !e->eof(); e->next()) {
        if (number(e, f::PNM) == pnm && number(e, f::PNF) == pnf &&
            text(e, f::V).trimmed().toUpper() == QLatin1String("X"))
            return true;
    }
    return false;
}

int CountXMarriages(FamilyDatabase& db, const QString& sex) {
    db::Table* e = db.ETab;
    if (!usable(e) || !usable(db.ATab) || db.ATab->isEmpty())
        return 0;
    const int pn = number(db.ATab, f::PN);
    e->setIndexFieldNames(sex == QLatin1String("m") ? kManIndex : kWomanIndex);
    e->setRange({pn, 0}, {pn, 100});
    if (e->isEmpty() && text(db.ATab, f::Geschl) == QLatin1String("u")) {
        e->setIndexFieldNames(kManIndex);
        e->setRange({pn, 0}, {pn, 100});
    }
    int count = 0;
    for (e->first(); !e->eof(); e->next()) {
        if (text(e, f::V).trimmed().toUpper() == QLatin1String("X"))
            ++count;
    }
    return count;
}

QString EheNummern(FamilyDatabase& db, int pn1, int pn2) {
    db::Table* e = db.ETab;
    if (!usable(e) || e->isEmpty())
        return QString();
    const int en = number(e, f::EN);
    QString result = QLatin1Char(' ') + QString::number(number(e, f::ENrM)) + QLatin1Char('/') +
                     QString::number(number(e, f::ENrF));
    if (result == QLatin1String(" 1/1")) {
        int first = 0, second = 0;
        if (db.GoToPN(pn1))
            first = CountXMarriages(db, QStringLiteral("m"));
        if (db.GoToPN(pn2))
            second = CountXMarriages(db, QStringLiteral("f"));
        if (first * second < 2)
            result.clear();
    } else if (result == QLatin1String(" 1/0")) {
        if (db.GoToPN(pn1) && CountXMarriages(db, QStringLiteral("m")) == 1)
            result.clear();
    }
    GoToEN(db, en);
    return result;
}

bool EheHatKinder(FamilyDatabase& db) {
    db::Table* e = db.ETab;
    db::Table* a = db.ATab;
    if (!usable(e) || !usable(a) || e->isEmpty())
        return false;
    const int pnm = number(e, f::PNM);
    const int pnf = number(e, f::PNF);
    // Both parents known: one existence check; Ahnen.db stays where it is and in its order
    // (a walk in another order goes on from where it was).
    if (pnm > 0 && pnf > 0)
        return a->hasRecordWith(f::Mutter + QLatin1Char(';') + f::Vater, {pnf, pnm});
    // An unknown parent (0 or blank) is looked for among the one parent's children.
    db::Table* l = AhnenLookupTable(db);
    if (!l)
        return false;
    const bool byMother = pnf > 0;
    l->setIndexFieldNames(byMother ? f::Mutter : f::Vater);
    const int key = byMother ? pnf : pnm;
    l->setRange({key}, {key});
    bool found = false;
    for (l->first(); !l->eof() && !found; l->next())
        found = byMother ? number(l, f::Vater) == pnm : number(l, f::Mutter) == pnf;
    l->cancelRange();
    return found;
}

bool GoToEN(FamilyDatabase& db, int en) {
    db::Table* e = db.ETab;
    if (!usable(e))
        return false;
    e->cancelRange();
    e->setIndexName(QString());
    return e->findKey({en});
}

void FirstDisplayedMarriage(FamilyDatabase& db) {
    db::Table* e = db.ETab;
    if (!usable(e))
        return;
    // The range stands on its first row when it is set (bof); only the search for the
    // first marriage may have moved it on.
    if (!e->bof())
        e->first();
}

void RestEN(FamilyDatabase& db, int pn, int en) {
    db.GoToPN(pn);
    DisplayEhen(db, pn);
    db::Table* e = db.ETab;
    if (!usable(e))
        return;
    // Marriage numbers are unique: standing on en already (the person's first marriage,
    // where the display stops), there is no other row of it to find.
    if (!e->eof() && number(e, f::EN) == en)
        return;
    for (FirstDisplayedMarriage(db); !e->eof(); e->next()) {
        if (number(e, f::EN) == en)
            return;
    }
    e->last();
}

// ---------------------------------------------------------------- navigation

bool Nachkomme(FamilyDatabase& db, int pn, int& childPn, double& childKekule, double k) {
    if (k >= 2) {
        childKekule = std::trunc(k / 2);
        childPn = db.KekToPN(childKekule);
        return childPn > 0;
    }
    childKekule = 0;
    childPn = 0;
    db::Table* a = db.ATab;
    if (!usable(a) || a->isEmpty())
        return false;
    const bool man = text(a, f::Geschl) == QLatin1String("m");
    db.setParentIndexState(man ? 1 : 2);
    a->setIndexFieldNames(man ? f::Vater : f::Mutter);
    if (a->findKey({pn}))
        childPn = number(a, f::PN);
    return childPn > 0;
}

void NavigationRing::clear() {
    for (Entry& e : entries_)
        e = Entry{};
    pos_ = 10;
}

void NavigationRing::add(double pn, double kekule) {
    const Entry e{pn, kekule};
    if (entries_[pos_ - 1] == e)
        return;
    pos_ = pos_ % 10 + 1;
    entries_[pos_ - 1] = e;
}

}  // namespace familydb
