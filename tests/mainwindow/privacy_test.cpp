// The privacy filter every output asks, and the parsed dates of the current person.

#include "common/dates.h"
#include "familydb/programcontext.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"

#include <QDate>

namespace {

using testsupport::FamilyDbTest;

// A stored date (year.month.day) a number of years before today.
QString yearsAgo(int years) { return QDate::currentDate().addYears(-years).addDays(-2).toString(QStringLiteral("yyyy.MM.dd")); }

// One row of the filter test: the stored dates and mark of a person, the settings in force when it
// is asked for, and the answer expected from GoToValPN. The birth-year limit is not part of a row,
// because the test sets it once for all of them.
struct PrivacyCase {
    const char* name;
    int archiveLaw;  // index of ArchGesBox
    bool markedOnly;
    QString birth, death;
    const char* punt;
    bool shown;
};

class PrivacyTest : public FamilyDbTest {
protected:
    // Appends the row through a table object of its own on Ahnen.db, so it has to run after
    // createDatabase() and, as the test does it, before openDatabase(). Father and mother are 0,
    // which leaves the persons unrelated.
    void addPerson(int pn, const PrivacyCase& c) {
        db::Table t;
        t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("PN"), pn);
        t.setValue(QStringLiteral("Vater"), 0);
        t.setValue(QStringLiteral("Mutter"), 0);
        t.setValue(QStringLiteral("Geschl"), QStringLiteral("m"));
        t.setValue(QStringLiteral("GebDat"), c.birth);
        t.setValue(QStringLiteral("SterDat"), c.death);
        t.setValue(QStringLiteral("Punt"), QString::fromLatin1(c.punt));
        t.post();
    }
};

TEST_F(PrivacyTest, SuppressedPersonsBirthYearRuleAndArchiveLaws) {
    // The periods are tested from both sides. Under law 1, a death 11 years back is shown and one
    // 9 years back is hidden, although both persons were born 95 years ago; without a death, 91
    // and 89 years since birth do the same. Having no dates at all hides a person under the
    // birth-year rule but not under law 1.
    const PrivacyCase cases[] = {
        {"born 1899, limit 1900", 0, false, QStringLiteral("1899.05.01"), QString(), "nein", true},
        {"born 1900", 0, false, QStringLiteral("1900.01.01"), QString(), "nein", false},
        {"born 1905", 0, false, QStringLiteral("1905"), QString(), "nein", false},
        {"no dates under the birth-year rule", 0, false, QString(), QString(), "nein", false},
        {"marked and marked persons hidden", 0, true, QStringLiteral("1850.01.01"), QString(), "ja", false},
        {"marked but the option off", 0, false, QStringLiteral("1850.01.01"), QString(), "ja", true},
        {"died 11 years ago", 1, false, yearsAgo(95), yearsAgo(11), "nein", true},
        {"died 9 years ago", 1, false, yearsAgo(95), yearsAgo(9), "nein", false},
        {"born 91 years ago, no death", 1, false, yearsAgo(91), QString(), "nein", true},
        {"born 89 years ago, no death", 1, false, yearsAgo(89), QString(), "nein", false},
        {"no dates under an archive law", 1, false, QString(), QString(), "nein", true},
        {"federal law: died 29 years ago", 2, false, yearsAgo(120), yearsAgo(29), "nein", false},
        {"church law: born 119 years ago", 3, false, yearsAgo(119), QString(), "nein", false},
    };
    createDatabase();
    for (int i = 0; i < int(std::size(cases)); ++i)
        addPerson(i + 1, cases[i]);
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());

    // Without "Personen unterdrücken" everyone may appear.
    SettingsDialog()->setChecked(QStringLiteral("oLeb"), false);
    // With the option off even the marked person and those born from 1900 on are found, so false
    // can only mean that the number does not exist.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_TRUE(form->database().GoToValPN(i + 1)) << cases[i].name;
    EXPECT_FALSE(form->database().GoToValPN(999)) << "a missing person";

    SettingsDialog()->setChecked(QStringLiteral("oLeb"), true);
    SettingsDialog()->setText(QStringLiteral("Edit1"), QStringLiteral("1900"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const PrivacyCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Both settings persist between rows and must be written each time: the two marked persons
        // born in 1850 differ only in mPunt, and a leftover true would hide the second.
        SettingsDialog()->setItemIndex(QStringLiteral("ArchGesBox"), c.archiveLaw);
        SettingsDialog()->setChecked(QStringLiteral("mPunt"), c.markedOnly);
        EXPECT_EQ(form->database().GoToValPN(i + 1), c.shown);
        EXPECT_EQ(form->ATab->fieldByName(QStringLiteral("PN")).asInteger(), i + 1) << "positioned also when hidden";
    }
}

TEST_F(PrivacyTest, BaptismStandsInForAMissingBirthAndASecondDateMakesARange) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    struct Case {
        const char* birth;
        const char* birth2;
        const char* baptism;
        double birthValue;  // whole years of the birth value
        int birthKind;
    };
    const Case cases[] = {
        {"", "", "1850.03.04", 1850, 1},
        {"1849.12.01", "", "1850.03.04", 1849, 1},
        {"1849.12.01", "1851.01.01", "", 1849, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth);
        // All three date fields are written on each pass, empty ones too, because the cases reuse
        // person 1 and an old value would leak into the next.
        form->database().GoToPN(1);
        form->ATab->edit();
        form->ATab->setValue(QStringLiteral("GebDat"), QString::fromLatin1(c.birth));
        form->ATab->setValue(QStringLiteral("GebDat2"), QString::fromLatin1(c.birth2));
        form->ATab->setValue(QStringLiteral("TaufDat"), QString::fromLatin1(c.baptism));
        form->ATab->post();
        // Parsing follows the post, so that the results read below belong to this case's dates. A
        // baptism alone gives 1850 with kind 1; the birth dates 1849 and 1851 together give 1849
        // with kind 4.
        form->database().ParsePersonDates();
        EXPECT_EQ(int(form->database().ParsedEventDates().birth.Value), int(c.birthValue));
        EXPECT_EQ(form->database().ParsedEventDates().birth.Kind, c.birthKind);
    }
}

}  // namespace
