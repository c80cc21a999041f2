// The person page's services without a window: ancestor-line letters, age, life-phase
// wording, marriages and their ordinals, the children and connected-person work tables,
// the descendant of an ancestor line, the ring of persons shown last and the privacy
// filter against a fixed today.
//
// The fixture family has a cousin marriage:
//   Adam (1) oo Eva (2): Karl (3, *1850) and Anna (4, *1852)
//   Karl oo Berta (5): Paul (7);  Otto (6) oo Anna: Maria (8)
//   Paul oo Maria (cousins, ordinals 1/1): Kurt (9) *1880, Lina (11) *1878, Ida (12) baptised 1882
//   Paul oo Clara (10) (ordinals 2/1): no child

#include "common/dates.h"
#include "familydb/children.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QVariantMap>

namespace {

using testsupport::HeadlessDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;

using testsupport::appendRows;

// Builds one Ahnen row. Birth and baptism go in as stored, year first ("1850.03.05"), while the
// texts the tests expect are day first ("05.03.1850"). A parent number of 0 means no known parent,
// and an empty birth leaves the baptism to stand in for it. The blank qualifiers mark plain dates,
// and Punt "nein" leaves the person unmarked for the privacy filter.
QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth, const char* baptism = "") {
    return {{f::PN, pn},
            {f::Vater, vater},
            {f::Mutter, mutter},
            {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)},
            {f::GD, QStringLiteral(" ")},
            {f::TaufDat, QString::fromLatin1(baptism)},
            {f::TD, QStringLiteral(" ")},
            {f::Punt, QStringLiteral("nein")}};
}

// Builds one Ehen row. Each ordinal counts from that partner's own side: enrM 2 with enrF 1 is the
// man's second marriage and the woman's first. The date is day first here, unlike the dates of
// person(). The row carries no EN, so a marriage's number follows from its place in the appended
// list.
QVariantMap marriage(int pnm, int enrM, int pnf, int enrF, const char* date = "", const char* couple = "X") {
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF},
            {f::V, QString::fromLatin1(couple)}, {f::Datum, QString::fromLatin1(date)}, {f::D, QStringLiteral(" ")}};
}

class PersonPageTest : public HeadlessDbTest {
protected:
    // The base class sets up first, because Program() and the date override build on its state.
    // The pinned day keeps the ages and privacy periods from changing with the calendar.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        today_.emplace(QStringLiteral("14.12.2026"));
        // WOH is the one kind listed as a period, so it is worded "von ... bis" or "seit". BER
        // stays off the list on purpose: the wording test needs one kind of each sort.
        Program().PeriodKinds = {QStringLiteral("WOH")};
    }

    // Writes the tables before the database is opened. A test that needs further rows has to
    // follow the same order: CloseDBank(), appendRows(), then openDatabase() again.
    void openFamily() {
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen, {
            person(1, 0, 0, "m", "Adam", "Johann", "1820.01.01"),
            person(2, 0, 0, "f", "Eva", "Maria", "1822.02.02"),
            person(3, 1, 2, "m", "Adam", "Karl", "1850.03.05"),
            person(4, 1, 2, "f", "Adam", "Anna", "1852.04.04"),
            person(5, 0, 0, "f", "Berg", "Berta", "1851.05.05"),
            person(6, 0, 0, "m", "Ohm", "Otto", "1849.06.06"),
            person(7, 3, 5, "m", "Adam", "Paul", "1855.07.07"),
            person(8, 6, 4, "f", "Ohm", "Maria", "1857.08.08"),
            person(9, 7, 8, "m", "Adam", "Kurt", "1880.09.09"),
            person(10, 0, 0, "f", "Cron", "Clara", "1860.10.10"),
            person(11, 7, 8, "f", "Adam", "Lina", "1878.11.11"),
            person(12, 7, 8, "f", "Adam", "Ida", "", "1882.12.12"),
        });
        // Tests address these marriages by the numbers 1 to 5 noted at the rows. Put a new
        // marriage at the end, as one inserted further up would shift the later numbers and break
        // those tests.
        appendRows(state().DatabaseDir, tables::Ehen, {
            marriage(1, 1, 2, 1, "01.05.1848"),   // EN 1
            marriage(3, 1, 5, 1, "02.06.1853"),   // EN 2
            marriage(6, 1, 4, 1, "03.07.1855"),   // EN 3
            marriage(7, 1, 8, 1, "04.08.1877"),   // EN 4: the cousins
            marriage(7, 2, 10, 1, "05.09.1890"),  // EN 5
        });
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
    }

    FamilyDatabase& db() { return *database; }
    // Held as an optional so that the override starts in SetUp(), after the base class is ready,
    // and lasts until the fixture is destroyed.
    std::optional<FixedToday> today_;
};

// ---------------------------------------------------------------- texts

TEST(AncestorLine, LettersFromEveryBitOfTheNumber) {
    // The letters come from the binary digits of the number, lowest digit first and without the
    // leading 1: 0 gives V, 1 gives M. For 6, binary 110, the digits after the leading 1 read from
    // the low end are 0 and 1, hence "VM".
    struct Case {
        // A double, since the ancestor numbers outgrow a 32-bit int. It holds whole numbers
        // exactly up to 2^53, so the lowest digit, which gives the first letter, is still right
        // there.
        double k;
        const char* code;
    };
    // Long codes keep their first two and last seven letters around an "x". 2^30 + 5 has the low
    // digits 1, 0, 1, so its line starts "MVM"; the third letter falls into the gap and
    // "MVxVVVVVVV" is left. Zero and negative numbers name no ancestor and give an empty text.
    const Case cases[] = {
        {1, "P"},
        {2, "V"},
        {3, "M"},
        {5, "MV"},                           // mother of the father
        {6, "VM"},
        {4096, "VVxVVVVVVV"},                // twelve letters: the first two, "x", the last seven
        {1073741824.0, "VVxVVVVVVV"},        // 2^30: thirty fathers
        {1073741824.0 + 5, "MVxVVVVVVV"},    // beyond 2^30 the line goes on, it is no "x" mask
        {3.0 * 549755813888.0, "VVxVVVVVVM"},  // 3 * 2^39: the last letter is the mother at the top
        {9007199254740992.0, "VVxVVVVVVV"},  // 2^53, the largest number kept exactly
        {0, ""},
        {-5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(familydb::AncestorLineCode(c.k), QString::fromLatin1(c.code));
    }
}

// The result is "years:months:days", cut down to what both dates can support: the years alone when
// a month is missing on one side, and an empty last part when only the days are missing. Today is
// passed in as an argument, so this test needs neither the fixture nor a pinned day.
TEST(PersonAge, YearsMonthsDaysUpToDeathOrToday) {
    struct Case {
        const char* what;
        familydb::AgeDates dates;
        const char* age;
    };
    // The default death is the empty date mask, blanks between the dots, which means no death is
    // known. The age then runs up to the given today, unless a burial date or deathWithoutDate
    // says otherwise.
    auto d = [](const char* birth, const char* death = "  .  .    ") {
        familydb::AgeDates a;
        a.birth = QString::fromLatin1(birth);
        a.death = QString::fromLatin1(death);
        a.birthQualifier = a.deathQualifier = QStringLiteral(" ");
        return a;
    };
    // These five variants each change one field of a plain case, so a wrong result points at that
    // field. A second birth date or the qualifier "c" makes the birth too vague for an age. A
    // baptism or burial replaces the missing birth or death, and deathWithoutDate stops the count
    // up to today.
    familydb::AgeDates range = d("05.03.1950");
    range.birth2 = QStringLiteral("05.03.1951");
    familydb::AgeDates about = d("05.03.1950");
    about.birthQualifier = QStringLiteral("c");
    familydb::AgeDates baptised = d("  .  .    ");
    baptised.baptism = QStringLiteral("10.03.1950");
    familydb::AgeDates buried = d("01.01.1900");
    buried.burial = QStringLiteral("20.06.1980");
    familydb::AgeDates datelessDeath = d("05.03.1950");
    datelessDeath.deathWithoutDate = true;
    // From 05.03.1950 to 14.12.2026 it is 76 years to 05.03.2026, 9 months to 05.12. and 9 days
    // more, hence "76:9:9". With the baptism on 10.03. the last part shrinks to 4. For a person
    // born in 1920 without a death the count would reach 106 years, so no age is given.
    const Case cases[] = {
        {"living, born 1950", d("05.03.1950"), "76:9:9"},
        {"dead", d("01.01.1900", "15.06.1980"), "80:5:14"},
        {"buried, no death date", buried, "80:5:19"},
        {"died on a date nobody knows: no age up to today", datelessDeath, ""},
        {"only a birth year", d("      1850"), ""},
        {"years alone", d("  .  .1850", "  .  .1906"), "56"},
        {"a month missing on one side", d("05.03.1850", "  .  .1906"), "56"},
        {"days missing", d("  .03.1850", "  .05.1906"), "56:2:"},
        {"born 1850, no death: no age up to today", d("05.03.1850"), ""},
        {"born more than 100 years ago", d("05.03.1920"), ""},
        {"birth range", range, ""},
        {"approximate birth", about, ""},
        {"baptism for a missing birth", baptised, "76:9:4"},
        {"nothing", d("  .  .    "), ""},
        // No age from a date that is no date, nor from a death before the birth.
        {"living, born on a day September does not have", d("31.09.1950"), ""},
        {"born in month 13", d("05.13.1950"), ""},
        {"dead before born", d("05.03.1950", "01.01.1940"), ""},
        {"dead a few days before born", d("05.03.1950", "01.03.1950"), ""},
        {"unparsable death date", d("05.03.1950", "xx.03.1980"), ""},
        {"born and dead the same day", d("05.03.1950", "05.03.1950"), "0:0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(familydb::PersonAgeText(c.dates, QStringLiteral("14.12.2026")), QString::fromLatin1(c.age));
    }
}

TEST_F(PersonPageTest, ShortTextsOfPersonsAndOfNobody) {
    openFamily();
    // An open death is written "+...". The form with places, checked further down, cuts the birth
    // to its year and leaves the death part blank.
    EXPECT_EQ(familydb::PersonShortText(db(), 3), QStringLiteral("Adam, Karl *05.03.1850 +..."));
    EXPECT_EQ(familydb::PersonShortText(db(), 12), QStringLiteral("Adam, Ida *12.12.1882 +..."))
        << "the baptism stands in for the birth";
    // A number without a row and the number 0 both give an empty text, so a caller can show the
    // result without checking the number first.
    EXPECT_EQ(familydb::PersonShortText(db(), 99), QString());
    EXPECT_EQ(familydb::PersonShortText(db(), 0), QString());
    EXPECT_EQ(familydb::PersonShortTextPlaces(db(), 3), QStringLiteral("Adam, Karl *1850  + "));
}

TEST_F(PersonPageTest, ParentsLookedUpWithoutMovingThePersonTable) {
    openFamily();
    // Puts the table on Berta before the look-ups. The last check expects her still to be current,
    // although the loop looks up other persons and numbers without a row in between.
    ASSERT_TRUE(db().ATab->locate(f::PN, {5}));
    struct Case {
        int pn;
        int father;
        int mother;
    };
    // Paul has both parents, Berta came in by marriage, 99 and 0 name nobody.
    for (const Case& c : {Case{7, 3, 5}, Case{8, 6, 4}, Case{5, 0, 0}, Case{99, 0, 0}, Case{0, 0, 0}}) {
        const familydb::ParentNumbers p = familydb::LookupParents(db(), c.pn);
        EXPECT_EQ(p.father, c.father) << c.pn;
        EXPECT_EQ(p.mother, c.mother) << c.pn;
    }
    EXPECT_EQ(db().ATab->value(f::PN).toInt(), 5);
}

// ---------------------------------------------------------------- life phases

TEST_F(PersonPageTest, LifePhasePeriodWording) {
    openFamily();
    struct Case {
        const char* art;
        const char* von;
        const char* v;
        const char* bis;
        const char* b;
        bool yearOnly;
        const char* text;
    };
    // The kind and the qualifiers together choose the words. With both ends, WOH gives "von ...
    // bis" and BER "zwischen ... und". With a start alone, WOH gets "seit" and BER the bare date.
    // The qualifier "i" drops the "seit", "v" turns it into "seit vor", and "g" on the end date
    // replaces "bis" with a trailing "gen.".
    const Case cases[] = {
        {"WOH", "01.01.1850", " ", "31.12.1860", " ", false, "von 01.01.1850 bis 31.12.1860"},
        {"BER", "01.01.1850", " ", "31.12.1860", " ", false, "zwischen 01.01.1850 und 31.12.1860"},
        {"WOH", "01.01.1850", " ", "", " ", false, "seit 01.01.1850"},
        {"BER", "01.01.1850", " ", "", " ", false, "01.01.1850"},
        {"WOH", "", " ", "31.12.1860", " ", false, "bis 31.12.1860"},
        {"WOH", "", " ", "31.12.1860", "g", false, "31.12.1860 gen."},
        {"WOH", "01.01.1850", "i", "", " ", false, "01.01.1850"},
        {"WOH", "01.01.1850", "v", "", " ", false, "seit vor 01.01.1850"},
        {"WOH", "01.01.1850", " ", "31.12.1860", " ", true, "von 1850 bis 1860"},
        {"WOH", "", " ", "", " ", false, ""},
    };
    options.set(familydb::options::Unsch, true);
    // Folge counts up with the cases and all rows belong to person 3. Walking the table from
    // first() with next() therefore meets the rows in the order of the cases, and the check loop
    // depends on that pairing.
    int folge = 0;
    QList<QVariantMap> rows;
    for (const Case& c : cases)
        rows << QVariantMap{{f::PN, 3}, {QStringLiteral("Folge"), ++folge}, {f::Art, QString::fromLatin1(c.art)},
                            {f::VonDatum, QString::fromLatin1(c.von)}, {f::V, QString::fromLatin1(c.v)},
                            {f::BisDatum, QString::fromLatin1(c.bis)}, {f::B, QString::fromLatin1(c.b)}};
    // The rows go into the table while the database is closed. LTab is fetched only after the
    // reopening, so the pointer belongs to the open database.
    db().CloseDBank();
    appendRows(state().DatabaseDir, tables::LebPhasen, rows);
    ASSERT_TRUE(openDatabase());
    db::Table* l = db().LTab;
    l->first();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.art), QString::fromLatin1(c.von),
                                                    QString::fromLatin1(c.bis)).toStdString());
        // Set anew for each case, so the one case with years only does not carry over into the
        // next. The wording reads the option at the call, not when the database is opened.
        options.set(familydb::options::nurJahr, c.yearOnly);
        EXPECT_EQ(familydb::LifePhasePeriodText(db(), *l), QString::fromUtf8(c.text));
        l->next();
    }
}

// The sentence comes from the row with Vorzug "X", not from the first one: person 1 has Kiel as
// row 1 but is shown with Hamburg. No person here has a death date, so "lebt" or "lebte" depends
// on the birth alone, with the start of 1900 as the border.
TEST_F(PersonPageTest, PreferredLifePhaseLivesOrLived) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen, {person(1, 0, 0, "m", "Neu", "Nils", "1950.03.05"),
                               person(2, 0, 0, "m", "Alt", "Otto", "1850.03.05"),
                               person(3, 0, 0, "f", "Frei", "Frida", "1950.03.05"),
                               person(4, 0, 0, "m", "Beruf", "Bernd", "1950.03.05"),
                               person(5, 0, 0, "f", "Ort", "Olga", "1950.03.05"),
                               person(6, 0, 0, "m", "Grenz", "Gustav", "1900.01.01"),
                               person(7, 0, 0, "m", "Grenz", "Jahr", "1900.  .  "),
                               person(8, 0, 0, "m", "Grenz", "Silvester", "1899.12.31")});
    // The fixed start date and kind leave the place, the addition and the occupation as the things
    // that vary. The place qualifier defaults to a blank, which adds nothing to the text, while
    // "?" shows up as "(?)" behind the place.
    auto phase = [](int pn, int folge, const char* vorzug, const char* lebensph, const char* ort, const char* zusatz,
                    const char* o = " ") {
        return QVariantMap{{f::PN, pn}, {f::Folge, folge}, {f::Art, QStringLiteral("WOH")},
                           {f::Vorzug, QString::fromLatin1(vorzug)}, {f::VonDatum, QStringLiteral("01.01.1980")},
                           {f::V, QStringLiteral(" ")}, {f::Lebensph, QString::fromUtf8(lebensph)},
                           {f::Ort, QString::fromUtf8(ort)}, {f::O, QString::fromLatin1(o)},
                           {f::Zusatz, QString::fromUtf8(zusatz)}};
    };
    appendRows(state().DatabaseDir, tables::LebPhasen, {phase(1, 1, "", "", "Kiel", ""), phase(1, 2, "X", "", "Hamburg", "Hafen"),
                                   phase(2, 1, "X", "", "Hamburg", ""), phase(3, 1, "", "", "Kiel", ""),
                                   phase(4, 1, "X", "Bäcker", "Bremen", ""), phase(5, 1, "X", "", "Altona", "", "?"),
                                   phase(6, 1, "X", "", "Kiel", ""), phase(7, 1, "X", "", "Kiel", ""),
                                   phase(8, 1, "X", "", "Kiel", "")});
    ASSERT_TRUE(openDatabase());
    struct Case {
        int pn;
        const char* text;
    };
    // A filled Lebensph changes the sentence: "Bäcker" takes the place of the verb, and the text
    // starts with "seit". Persons 6 to 8 test the border from both sides: 01.01.1900 and the bare
    // year 1900 give "lebt", 31.12.1899 gives "lebte".
    const Case cases[] = {
        {1, "lebt seit 01.01.1980 in Hamburg, Hafen"},
        {2, "lebte seit 01.01.1980 in Hamburg"},
        {3, ""},  // no preferred row
        {4, "seit 01.01.1980 Bäcker in Bremen"},
        {5, "lebt seit 01.01.1980 in Altona (?)"},  // the place qualifier stays
        // Born in 1900 is not born before 1900, also when only the year is known.
        {6, "lebt seit 01.01.1980 in Kiel"},
        {7, "lebt seit 01.01.1980 in Kiel"},
        {8, "lebte seit 01.01.1980 in Kiel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        ASSERT_TRUE(db().GoToPN(c.pn));
        EXPECT_EQ(familydb::PreferredLifePhaseText(db(), c.pn), QString::fromUtf8(c.text));
    }
    // The window words the place with the places table's preposition.
    ASSERT_TRUE(db().GoToPN(5));
    // The callback words the whole place part, including the leading blank and the qualifier. Its
    // result replaces " in Altona (?)", and the rest of the sentence stays as it was.
    EXPECT_EQ(familydb::PreferredLifePhaseText(db(), 5,
                                               [](const QString& place, const QString& qualifier) {
                                                   return QStringLiteral(" bei ") + place + QLatin1Char('/') + qualifier;
                                               }),
              QStringLiteral("lebt seit 01.01.1980 bei Altona/?"));
}

// ---------------------------------------------------------------- marriages

TEST_F(PersonPageTest, MarriagesByOrdinalAndSide) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen, {person(1, 0, 0, "m", "A", "a", ""), person(2, 0, 0, "f", "B", "b", ""),
                               person(3, 0, 0, "f", "C", "c", ""), person(4, 0, 0, "u", "D", "d", "")});
    // Person 1 deliberately has no marriage with ordinal 1, and person 4 has sex "u" but stands on
    // the man's side. The woman 2 occurs in two marriages, with ordinals 1 and 2 on her side.
    appendRows(state().DatabaseDir, tables::Ehen, {marriage(1, 2, 2, 1), marriage(1, 3, 3, 1), marriage(4, 1, 2, 2)});
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(db().GoToPN(1));
    // The result says whether a first marriage was found, not whether there are marriages at all.
    // The range on ETab is set in either case, so a caller must not take false for an empty list.
    EXPECT_FALSE(familydb::DisplayEhen(db(), 1)) << "ordinals 2 and 3 only";
    EXPECT_EQ(db().ETab->recordCount(), 2) << "the range lists both marriages";
    ASSERT_TRUE(db().GoToPN(4));
    EXPECT_TRUE(familydb::DisplayEhen(db(), 4)) << "sex u stored as the man: found on the second try";
    EXPECT_EQ(db().ETab->fieldByName(f::PNF).asInteger(), 2);
    int pnm = 0, pnf = 0;
    // Returns the other partner of the marriage ETab stands on, so it depends on the DisplayEhen()
    // call before it. The man's number also comes back through the reference and shows on which
    // side person 4 was found.
    EXPECT_EQ(familydb::numPartner(db(), 4, pnm, pnf), 2);
    EXPECT_EQ(pnm, 4);
    // The last argument is the person's own ordinal. Person 1 has no fourth marriage, so the call
    // fails; with 3 it succeeds and leaves ETab on that marriage, as the next check shows.
    EXPECT_FALSE(familydb::GetEhe(db(), 1, 4));
    EXPECT_TRUE(familydb::GetEhe(db(), 1, 3));
    EXPECT_EQ(db().ETab->fieldByName(f::ENrM).asInteger(), 3);
}

TEST_F(PersonPageTest, OrdinalTextsShownOnlyWhenTheySaySomething) {
    openFamily();
    // Paul (7) has two couple records, Maria (8) one: " 1/1" stays.
    ASSERT_TRUE(familydb::GoToEN(db(), 4));
    EXPECT_EQ(familydb::EheNummern(db(), 7, 8), QStringLiteral(" 1/1"));
    EXPECT_EQ(db().ETab->fieldByName(f::EN).asInteger(), 4) << "back on the marriage";
    // Karl (3) and Berta (5) have one each: nothing to say.
    ASSERT_TRUE(familydb::GoToEN(db(), 2));
    EXPECT_EQ(familydb::EheNummern(db(), 3, 5), QString());
    ASSERT_TRUE(familydb::GoToEN(db(), 5));
    EXPECT_EQ(familydb::EheNummern(db(), 7, 10), QStringLiteral(" 2/1"));
    EXPECT_FALSE(familydb::GoToEN(db(), 77));
}

TEST_F(PersonPageTest, MarriageChildrenAndDescendantMarks) {
    openFamily();
    ASSERT_TRUE(familydb::GoToEN(db(), 4));
    EXPECT_TRUE(familydb::EheHatKinder(db()));
    ASSERT_TRUE(familydb::GoToEN(db(), 5));
    EXPECT_FALSE(familydb::EheHatKinder(db()));
    // The look-up leaves Ahnen.db on its person and in its order: a walk by name goes on.
    db::Table* a = db().ATab;
    // Gives Ahnen an order other than by number and puts it on Berta through her name.
    // EheHatKinder() has to search the same table for children, so a lost order or position would
    // show here. The step to "Cron" proves that the order is really in force and not just its
    // name.
    a->setIndexFieldNames(f::FName);
    ASSERT_TRUE(a->findKey({QStringLiteral("Berg")}));
    ASSERT_TRUE(familydb::GoToEN(db(), 4));
    EXPECT_TRUE(familydb::EheHatKinder(db()));
    EXPECT_EQ(a->indexFieldNames(), f::FName);
    EXPECT_EQ(a->fieldByName(f::PN).asInteger(), 5);
    a->next();
    EXPECT_EQ(a->fieldByName(f::FName).asString(), QStringLiteral("Cron"));
    ASSERT_TRUE(db().GoToPN(3));
    // All children of Karl (3): Paul, who is married and has children.
    EXPECT_EQ(familydb::FillChildren(db(), 3, 0, true, 1), 1);
    EXPECT_EQ(familydb::MarkChildrenWithDescendants(db(), 3, 2), QStringList{QStringLiteral("7")});
    EXPECT_EQ(db().ATab->fieldByName(f::PN).asInteger(), 3);
    // Paul's children: none has children or a marriage.
    EXPECT_EQ(familydb::FillChildren(db(), 7, 8, false, 1), 3);
    EXPECT_EQ(familydb::MarkChildrenWithDescendants(db(), 7, 4), QStringList());
    // Paul's marriages: only the one with children is marked.
    ASSERT_TRUE(db().GoToPN(7));
    // Restricts ETab to Paul's marriages 4 and 5, which are the rows the marking then goes
    // through. Marriage 5 with Clara has no child and stays out of the list.
    familydb::DisplayEhen(db(), 7);
    EXPECT_EQ(familydb::MarkMarriagesWithChildren(db()), QStringList{QStringLiteral("4")});
}

// ---------------------------------------------------------------- work tables

TEST_F(PersonPageTest, ChildrenOrderedByBirthWithBaptismAsFallback) {
    openFamily();
    ASSERT_EQ(familydb::FillChildren(db(), 7, 8, false, 1), 3);
    db::Table* c = db().CTab;
    // Writes Folge as 1, 2, 3 along the sort date. Lina (11), born 1878, comes before Kurt (9),
    // born 1880, although her number is higher. Ida (12) has no birth date, so her baptism of 1882
    // fills GebDat and places her last.
    familydb::NumberRowsBySortDat(*c);
    QStringList order;
    for (c->first(); !c->eof(); c->next())
        order << QStringLiteral("%1:%2:%3")
                     .arg(c->fieldByName(f::Folge).asInteger())
                     .arg(c->fieldByName(f::PN).asInteger())
                     .arg(c->fieldByName(f::GebDat).asString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("1:11:11.11.1878"), QStringLiteral("2:9:09.09.1880"),
                                  QStringLiteral("3:12:12.12.1882")}));
    // Row mode 0 keeps the stored form and no names.
    ASSERT_EQ(familydb::FillChildren(db(), 0, 8, true, 0), 3);
    ASSERT_TRUE(c->locate(f::PN, {12}));
    EXPECT_EQ(c->fieldByName(f::GebDat).asString(), QStringLiteral("1882.12.12"));
    EXPECT_EQ(c->fieldByName(f::FName).asString(), QString());
    // ... and is read in birth order too (the reports walk it in its SortDat order).
    QList<int> byBirth;
    for (c->first(); !c->eof(); c->next())
        byBirth << c->fieldByName(f::PN).asInteger();
    EXPECT_EQ(byBirth, (QList<int>{11, 9, 12}));
    // A mother's children without father: none here; Clara has none at all.
    EXPECT_EQ(familydb::FillChildren(db(), 0, 8, false, 1), 0);
    EXPECT_EQ(familydb::FillChildren(db(), 0, 10, true, 1), 0);
    // Two zeros must not match the persons without known parents. Adam, Eva, Berta, Otto and Clara
    // have 0 for both, and a plain comparison would return those five as children.
    EXPECT_EQ(familydb::FillChildren(db(), 0, 0, true, 1), 0);
}

TEST_F(PersonPageTest, GodparentsGodchildrenAndMarriageConnections) {
    openFamily();
    db().CloseDBank();
    // A connection hangs either on a person, with PN set and EN 0, or on a marriage, with PN 0 and
    // EN set. PNV is the person connected to it, here the godparent or the witness.
    auto link = [](int pn, int pnv, int en) {
        return QVariantMap{{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QStringLiteral("PAT")},
                           {f::Memo, QStringLiteral("Pate %1").arg(pnv)}};
    };
    // Kurt (9) has godparents Karl (3) and Anna (4); Otto (6) witnessed marriage 4.
    appendRows(state().DatabaseDir, tables::Verbund, {link(9, 3, 0), link(9, 4, 0), link(0, 6, 4)});
    ASSERT_TRUE(openDatabase());
    // The two numbers choose the direction. With the first one set the call collects the
    // godparents of that person, with the second one set the godchildren of that person. Kurt's
    // two rows therefore count as two godparents for him and as one godchild for Karl.
    EXPECT_EQ(familydb::FillGodparents(db(), 9, 0), 2);
    EXPECT_EQ(familydb::FillGodparents(db(), 0, 3), 1) << "Karl's godchild";
    ASSERT_FALSE(db().CPTab->isEmpty());
    db().CPTab->first();
    EXPECT_EQ(db().CPTab->fieldByName(f::PN).asInteger(), 9);
    // A reverse fill whose connection is to a marriage: the person itself, the marriage in
    // PNE and the marriage date as sort date.
    EXPECT_EQ(familydb::FillConnectedPersons(db(), QStringLiteral("PAT"), true, 0, 6), 1);
    db().CPTab->first();
    EXPECT_EQ(db().CPTab->fieldByName(f::PN).asInteger(), 6);
    EXPECT_EQ(db().CPTab->fieldByName(f::PNE).asInteger(), 4);
    // The marriage of 04.08.1877 as a year with a fraction: 4 August is day 216 of 365, about 0.59
    // of the year. The tolerance of 0.01 is under four days, so a neighbouring month would fail.
    EXPECT_NEAR(db().CPTab->fieldByName(f::SortDat).asFloat(), 1877.59, 0.01);
    // With both numbers 0 nothing is collected, although the witness row itself has PN 0. A search
    // for the bare zero would find that row.
    EXPECT_EQ(familydb::FillConnectedPersons(db(), QStringLiteral("PAT"), false, 0, 0), 0);
    // The arguments after the database are person, marriage, kind and connected person. Anna is
    // Kurt's godparent, Otto is not; Otto is found only through marriage 4 with the person left at
    // 0.
    EXPECT_TRUE(familydb::HasConnection(db(), 9, 0, QStringLiteral("PAT"), 4));
    EXPECT_FALSE(familydb::HasConnection(db(), 9, 0, QStringLiteral("PAT"), 6));
    EXPECT_TRUE(familydb::HasConnection(db(), 0, 4, QStringLiteral("PAT"), 6));
}

TEST_F(PersonPageTest, FillsNeverClearTheCallersBusyState) {
    openFamily();
    {
        // Stands for a caller that is busy with work of its own around the fills. If one of the
        // calls below switched the state off outright when it finished, instead of restoring what
        // it found, the check inside the block would fail.
        familydb::BusyGuard outer(db());
        familydb::FillChildren(db(), 7, 8, false, 1);
        familydb::FillGodparents(db(), 9, 0);
        ASSERT_TRUE(familydb::GoToEN(db(), 4));
        familydb::EheHatKinder(db());
        EXPECT_TRUE(db().isBusy()) << "the caller is still busy";
    }
    // The guard ends with the block above, and only then may the state be off. This also shows
    // that none of the nested calls left it switched on.
    EXPECT_FALSE(db().isBusy());
}

// ---------------------------------------------------------------- existence labels

TEST_F(PersonPageTest, ExistenceOfSubRecords) {
    openFamily();
    db().CloseDBank();
    appendRows(state().DatabaseDir, tables::Medien, {{{f::PN, 7}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")},
                                 {f::Datei, QStringLiteral("paul.jpg")}}});
    appendRows(state().DatabaseDir, tables::LebPhasen, {{{f::PN, 7}, {f::Folge, 1}, {f::Art, QStringLiteral("BER")}}});
    // One witness row on marriage 4 serves several cases. It counts as a connection and as a
    // marriage connection for both partners. For Otto it is a plain connection, because he is the
    // one named in PNV, and his own marriage 3 has no row. Kurt gets nothing from his parents'
    // marriage.
    appendRows(state().DatabaseDir, tables::Verbund, {{{f::PN, 0}, {f::PNV, 6}, {f::EN, 4}, {f::Art, QStringLiteral("TRZ")}}});
    ASSERT_TRUE(openDatabase());
    struct Case {
        int pn;
        bool media, marriages, phases, children, connections, marriageConnections;
    };
    const Case cases[] = {
        {7, true, true, true, true, true, true},        // Paul: everything, his marriage 4 has a witness
        {8, false, true, false, true, true, true},      // Maria: the same marriage
        {10, false, true, false, false, false, false},  // Clara: married, no child
        {9, false, false, false, false, false, false},  // Kurt: nothing
        {6, false, true, false, true, true, false},     // Otto: the witness himself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        ASSERT_TRUE(db().GoToPN(c.pn));
        const familydb::ExistenceMarks e = familydb::ExistenceOf(db(), c.pn);
        EXPECT_EQ(e.media, c.media);
        EXPECT_EQ(e.marriages, c.marriages);
        EXPECT_EQ(e.lifePhases, c.phases);
        EXPECT_EQ(e.children, c.children);
        EXPECT_EQ(e.connections, c.connections);
        EXPECT_EQ(e.marriageConnections, c.marriageConnections);
        EXPECT_EQ(db().ATab->fieldByName(f::PN).asInteger(), c.pn) << "back on the person";
        // Notes where the first call left the marriages, with 0 for an empty range. The second
        // round has to end on the same marriage, so both ways of calling leave ETab alike.
        const int firstMarriage = db().ETab->isEmpty() ? 0 : db().ETab->fieldByName(f::EN).asInteger();
        // The person page restricts the marriages right before: read as they stand, the same.
        familydb::DisplayEhen(db(), c.pn);
        // The third argument tells the function that the marriages are already restricted to this
        // person. DisplayEhen() must therefore come directly before, or the marks would be taken
        // from another person's range.
        const familydb::ExistenceMarks shown = familydb::ExistenceOf(db(), c.pn, true);
        EXPECT_EQ(shown.media, c.media);
        EXPECT_EQ(shown.marriages, c.marriages);
        EXPECT_EQ(shown.lifePhases, c.phases);
        EXPECT_EQ(shown.children, c.children);
        EXPECT_EQ(shown.connections, c.connections);
        EXPECT_EQ(shown.marriageConnections, c.marriageConnections);
        EXPECT_EQ(db().ETab->isEmpty() ? 0 : db().ETab->fieldByName(f::EN).asInteger(), firstMarriage);
    }
    ASSERT_TRUE(db().GoToPN(7));
    EXPECT_EQ(familydb::PreferredMediumFile(db(), 7), QStringLiteral("paul.jpg"));
    EXPECT_EQ(familydb::PreferredMediumFile(db(), 8), QString());
}

// ---------------------------------------------------------------- navigation

TEST_F(PersonPageTest, DescendantInTheAncestorLine) {
    openFamily();
    // Numbers the ancestors from Kurt (9) as 1: Paul is 2, Maria 3, Karl 4 and Anna 7. As the
    // parents of both Karl and Anna, Adam is 8 as well as 14. The look-ups below need these
    // numbers.
    db().Kekall2(9, 10, 1);
    struct Case {
        int pn;
        double k;
        int child;
        double childK;
    };
    // The next person down the line has half the number, rounded down: 14 gives 7 and 7 gives 3.
    // That is why Adam leads to Anna as 14 but to Karl as 8, and why the caller must pass the
    // number as well as the person. Below 2 there is no line left to follow, so the child's number
    // is 0.
    const Case cases[] = {
        {3, 4, 7, 2},    // Karl as 4: his son Paul is 2
        {4, 7, 8, 3},    // Anna as 7: her daughter Maria is 3
        {1, 14, 4, 7},   // Adam as 14 (through Anna)
        {1, 8, 3, 4},    // ... and as 8 (through Karl)
        {7, 1, 9, 0},    // below 2: the first child in index order (Kurt, PN 9, before Lina 11)
        {8, 0, 9, 0},    // a mother: her first child
        {10, 0, 0, 0},   // Clara: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        ASSERT_TRUE(db().GoToPN(c.pn));
        // Both start at -1, a value no case expects. The zeros for Clara can only come from the
        // function, which thus has to set its results even when it finds no child.
        int child = -1;
        double childK = -1;
        EXPECT_EQ(familydb::Nachkomme(db(), c.pn, child, childK, c.k), c.child > 0);
        EXPECT_EQ(child, c.child);
        EXPECT_EQ(childK, c.childK);
    }
}

TEST(NavigationRing, TenEntriesThenWraps) {
    familydb::NavigationRing ring;
    ring.clear();
    // An empty ring stands at its last place, so that the first add() wraps round to position 1.
    EXPECT_EQ(ring.position(), 10);
    ring.add(5, 1);
    EXPECT_EQ(ring.position(), 1) << "the first person after an opening lands at position 1";
    ring.add(5, 1);
    EXPECT_EQ(ring.position(), 1) << "the same pair again does not advance";
    ring.add(5, 3);
    EXPECT_EQ(ring.position(), 2) << "another Kekule number of the same person counts";
    // Nine more persons: 6 to 13 fill the positions 3 to 10, and 14 wraps onto position 1, where
    // (5, 1) stood. Position 2 with (5, 3) is then the oldest entry left.
    for (int pn = 6; pn <= 14; ++pn)
        ring.add(pn, 0);
    EXPECT_EQ(ring.position(), 1) << "the eleventh entry overwrites position 1";
    EXPECT_EQ(ring.at(1), (familydb::NavigationRing::Entry{14, 0}));
    EXPECT_EQ(ring.at(2), (familydb::NavigationRing::Entry{5, 3}));
}

// ---------------------------------------------------------------- privacy filter, fixed today

TEST_F(PersonPageTest, PrivacyFilterAgainstAFixedToday) {
    // Today is 14.12.2026. Each row: the dates of one person, the filter's options and whether
    // the person may appear.
    struct Case {
        const char* what;
        const char* birth;
        const char* baptism;
        const char* death;
        const char* deathQual;
        const char* death2;
        const char* punt;
        bool filterOn;
        bool hideMarked;
        int law;
        bool shown;
    };
    // Without a law, the year limit on birth or baptism decides, and a person without either stays
    // hidden. Under a law a usable death goes before the birth: the one who died in 2017 stays
    // hidden although born in 1900. With a second death date the later one counts: 2000 would be
    // long enough ago, 2020 is not. A person without any dates is shown under the state law.
    const Case cases[] = {
        {"filter off", "2000.01.01", "", "", " ", "", "ja", false, true, 0, true},
        {"marked person hidden", "1700.01.01", "", "", " ", "", "ja", true, true, 0, false},
        {"marked, marks not used", "1700.01.01", "", "", " ", "", "ja", true, false, 0, true},
        {"born 1899", "1899.05.05", "", "", " ", "", "nein", true, false, 0, true},
        {"born 1900", "1900.01.01", "", "", " ", "", "nein", true, false, 0, false},
        {"born 1905", "1905.01.01", "", "", " ", "", "nein", true, false, 0, false},
        {"baptised 1899", "", "1899.05.05", "", " ", "", "nein", true, false, 0, true},
        {"no birth, no baptism", "", "", "", " ", "", "nein", true, false, 0, false},
        {"state law: died 11 years ago", "2000.01.01", "", "2015.12.01", " ", "", "nein", true, false, 1, true},
        {"state law: died 9 years ago", "1900.01.01", "", "2017.12.20", " ", "", "nein", true, false, 1, false},
        {"state law: born 91 years ago", "1935.12.01", "", "", " ", "", "nein", true, false, 1, true},
        {"state law: born 89 years ago", "1937.12.20", "", "", " ", "", "nein", true, false, 1, false},
        {"state law: no dates at all", "", "", "", " ", "", "nein", true, false, 1, true},
        {"death 'after' does not count, the birth decides", "1990.01.01", "", "1950.01.01", "n", "", "nein", true,
         false, 1, false},
        {"second death date decides", "1900.01.01", "", "2000.01.01", " ", "2020.01.01", "nein", true, false, 1,
         false},
        {"federal law: died 31 years ago", "1990.01.01", "", "1995.06.01", " ", "", "nein", true, false, 2, true},
        {"federal law: born 109 years ago", "1917.12.20", "", "", " ", "", "nein", true, false, 2, false},
        {"church law: born 121 years ago", "1905.12.01", "", "", " ", "", "nein", true, false, 3, true},
        {"church law: born 119 years ago", "1907.12.20", "", "", " ", "", "nein", true, false, 3, false},
    };
    createDatabase();
    QList<QVariantMap> rows;
    int pn = 0;
    for (const Case& c : cases) {
        // The running number ties each row to its case, and the description serves as first name.
        // The fields person() does not take are put over its row afterwards.
        QVariantMap r = person(++pn, 0, 0, "f", "P", c.what, c.birth, c.baptism);
        r.insert(f::SterDat, QString::fromLatin1(c.death));
        r.insert(f::SD, QString::fromLatin1(c.deathQual));
        r.insert(f::SterDat2, QString::fromLatin1(c.death2));
        r.insert(f::Punt, QString::fromLatin1(c.punt));
        rows << r;
    }
    appendRows(state().DatabaseDir, tables::Ahnen, rows);
    ASSERT_TRUE(openDatabase());
    // The case with two death dates depends on the columns for second dates. Without them it would
    // be decided by the death in 2000 and fail for a reason hard to see.
    ASSERT_TRUE(db().HasSecondDates());
    // The year limit for the cases without a law: a birth in 1899 is shown, one on 01.01.1900 is
    // not.
    options.set(familydb::options::Edit1, QStringLiteral("1900"));
    pn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.set(familydb::options::oLeb, c.filterOn);
        options.set(familydb::options::mPunt, c.hideMarked);
        options.set(familydb::options::ArchGesBox, c.law);
        // The count starts again at 0 and is raised here, so the check after it already uses the
        // new number. A hidden person gives false, but the table still moves to them: false alone
        // does not mean that the old position was kept.
        EXPECT_EQ(db().GoToValPN(++pn), c.shown);
        EXPECT_EQ(db().ATab->fieldByName(f::PN).asInteger(), pn) << "left on the person";
    }
    EXPECT_FALSE(db().GoToValPN(999));
}

}  // namespace
