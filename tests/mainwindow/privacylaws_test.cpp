// The limits of the privacy filter: for each archive law the protection period after death
// and after birth, each just passed and not yet passed; the burial and the baptism standing
// in for a missing death or birth; and the birth-year rule with its limit year.
//
// Every case goes through one question, shownWith(): set the filter's options, ask whether
// the person may appear.

#include "familydb/programcontext.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"

#include <QDate>

namespace {

using testsupport::FamilyDbTest;

// The choices of the combo "Archivgesetz", by item index.
constexpr int kBirthYearRule = 0, kStateLaw = 1, kFederalLaw = 2, kChurchLaw = 3;

// A stored date (year.month.day) that lies the given years before today, moved by some days:
// a positive shift lies further back, so a period of exactly those years has passed.
QString storedYearsAgo(int years, int daysFurtherBack) {
    return QDate::currentDate().addYears(-years).addDays(-daysFurtherBack).toString(QStringLiteral("yyyy.MM.dd"));
}
QString justOver(int years) { return storedYearsAgo(years, 5); }
QString justUnder(int years) { return storedYearsAgo(years, -5); }

// The dates of one person (stored form) with their qualifiers.
struct Dates {
    QString birth{}, baptism{}, death{}, burial{};
    QString deathQualifier = QStringLiteral(" ");
};

struct FilterOptions {
    int archiveLaw = kBirthYearRule;
    QString birthYearLimit = QStringLiteral("1900");
};

class PrivacyLimitsTest : public FamilyDbTest {
protected:
    // Creates and opens a database holding one person per entry, numbered from 1.
    void openWith(const QList<Dates>& persons) {
        createDatabase();
        db::Table t;
        t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
        t.open();
        int pn = 0;
        for (const Dates& d : persons) {
            t.append();
            t.setValue(QStringLiteral("PN"), ++pn);
            t.setValue(QStringLiteral("Vater"), 0);
            t.setValue(QStringLiteral("Mutter"), 0);
            t.setValue(QStringLiteral("Geschl"), QStringLiteral("w"));
            t.setValue(QStringLiteral("GebDat"), d.birth);
            t.setValue(QStringLiteral("GD"), QStringLiteral(" "));
            t.setValue(QStringLiteral("TaufDat"), d.baptism);
            t.setValue(QStringLiteral("TD"), QStringLiteral(" "));
            t.setValue(QStringLiteral("SterDat"), d.death);
            t.setValue(QStringLiteral("SD"), d.deathQualifier);
            t.setValue(QStringLiteral("BestDat"), d.burial);
            t.setValue(QStringLiteral("BD"), QStringLiteral(" "));
            t.setValue(QStringLiteral("Punt"), QStringLiteral("nein"));
            t.post();
        }
        t.close();
        openDatabase();
        ASSERT_TRUE(form->isDatabaseOpen());
    }

    // Whether person pn may appear in output under these options ("Personen unterdrücken" on,
    // marked persons not hidden).
    bool shownWith(const FilterOptions& o, int pn) {
        SettingsDialog()->setChecked(QStringLiteral("oLeb"), true);
        SettingsDialog()->setChecked(QStringLiteral("mPunt"), false);
        SettingsDialog()->setText(QStringLiteral("Edit1"), o.birthYearLimit);
        SettingsDialog()->setItemIndex(QStringLiteral("ArchGesBox"), o.archiveLaw);
        return form->database().GoToValPN(pn);
    }
};

struct Law {
    const char* name;
    int index;
    int deathYears;
    int birthYears;
};
const Law kLaws[] = {
    {"Länder-Archivgesetz", kStateLaw, 10, 90},
    {"Bundesarchivgesetz", kFederalLaw, 30, 110},
    {"A.-Ges. kathol. Kirche", kChurchLaw, 30, 120},
};

TEST_F(PrivacyLimitsTest, EachArchiveLawCountsItsPeriodsFromDeathOrElseFromBirth) {
    struct Case {
        const char* name;
        Dates dates;
        bool shown;
    };
    // Built per law: the periods differ.
    auto casesOf = [](const Law& law) -> QList<Case> {
        const int d = law.deathYears, b = law.birthYears;
        return {
            // The death decides whatever the birth says.
            {"death period passed, born recently", {justUnder(d + 1), {}, justOver(d), {}}, true},
            {"death period running, born long ago", {justOver(b + 50), {}, justUnder(d), {}}, false},
            // The burial stands in for a missing death date.
            {"burial period passed", {justUnder(b), {}, {}, justOver(d)}, true},
            {"burial period running", {justOver(b + 50), {}, {}, justUnder(d)}, false},
            // Without death and burial the birth decides.
            {"birth period passed", {justOver(b), {}, {}, {}}, true},
            {"birth period running", {justUnder(b), {}, {}, {}}, false},
            // The baptism stands in for a missing birth date.
            {"baptism period passed", {{}, justOver(b), {}, {}}, true},
            {"baptism period running", {{}, justUnder(b), {}, {}}, false},
            // A death "after" a date is no usable death date: the birth decides.
            {"death 'after' a date, birth period running",
             {justUnder(b), {}, justOver(d + 40), {}, QStringLiteral("n")},
             false},
            {"no dates at all", {}, true},
        };
    };
    // One database holds the persons of all three laws, one block per law.
    QList<Dates> persons;
    for (const Law& law : kLaws)
        for (const Case& c : casesOf(law))
            persons << c.dates;
    openWith(persons);
    int pn = 0;
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        for (const Case& c : casesOf(law)) {
            SCOPED_TRACE(c.name);
            ++pn;
            EXPECT_EQ(shownWith({law.index}, pn), c.shown);
            EXPECT_EQ(form->ATab->fieldByName(QStringLiteral("PN")).asInteger(), pn) << "positioned also when hidden";
        }
    }
    EXPECT_EQ(pn, persons.size());
}

// The birth-year rule: born before the limit year is shown; the baptism stands in for a
// missing birth; without either the person is hidden. The limit is the edit's year, not a
// fixed one.
TEST_F(PrivacyLimitsTest, BirthYearRuleTakesTheBaptismWhenTheBirthIsMissing) {
    struct Case {
        const char* name;
        Dates dates;
        const char* limit;
        bool shown;
    };
    const Case cases[] = {
        {"born the year before the limit", {QStringLiteral("1899.12.31")}, "1900", true},
        {"born in the limit year", {QStringLiteral("1900.01.01")}, "1900", false},
        {"baptised the year before the limit", {{}, QStringLiteral("1899.12.31")}, "1900", true},
        {"baptised in the limit year", {{}, QStringLiteral("1900.01.01")}, "1900", false},
        {"birth before, baptism after the limit", {QStringLiteral("1899.12.30"), QStringLiteral("1900.01.02")}, "1900", true},
        {"birth after, baptism before the limit", {QStringLiteral("1900.01.02"), QStringLiteral("1899.12.30")}, "1900", false},
        {"the stored empty birth date", {QStringLiteral("    .  ."), QStringLiteral("1820")}, "1900", true},
        {"neither birth nor baptism", {{}, {}, QStringLiteral("1850.01.01")}, "1900", false},
        {"another limit: born before it", {QStringLiteral("1849.06.01")}, "1850", true},
        {"another limit: born in it", {QStringLiteral("1850.06.01")}, "1850", false},
        {"another limit: baptised in it", {{}, QStringLiteral("1850")}, "1850", false},
        {"a bare birth year", {QStringLiteral("1899")}, "1900", true},
    };
    QList<Dates> persons;
    for (const Case& c : cases)
        persons << c.dates;
    openWith(persons);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shownWith({kBirthYearRule, QString::fromLatin1(cases[i].limit)}, i + 1), cases[i].shown);
    }
}

}  // namespace
