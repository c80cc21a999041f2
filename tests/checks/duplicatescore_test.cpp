// The duplicate scoring engine: phonetic code, surname rules, the person summary and the
// points of a pair.

#include "checks/duplicatescore.h"

#include <gtest/gtest.h>

namespace {

using namespace checks;

// The expected codes show rules that go beyond single letters: "Sch" yields one S, a doubled
// letter counts once (Müller gives MLR), "tz" ends up as plain S so that Schulz and Schultz meet,
// and x becomes KS. A vowel or H is kept only at the start, as A, which is why Huber is ABR and
// Aue just A. An empty name has an empty code.
TEST(PhoneticCode, NamesOfOneCodeShareIt) {
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"Schmidt", "SMT"}, {"Schmitt", "SMT"},   {"Meier", "MR"},  {"Mayer", "MR"},
        {"Huber", "ABR"},   {"Müller", "MLR"},    {"Schulz", "SLS"}, {"Schultz", "SLS"},
        {"Alexander", "ALKSNTR"}, {"Aue", "A"},   {"", ""},
    };
    // The names go through fromUtf8 because "Müller" holds a letter of two bytes; read byte by
    // byte it would not reach the code as one letter.
    for (const Case& c : cases)
        EXPECT_EQ(PhoneticCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

// The step below the full code: one UTF-16 unit in, one class out. Vowels, umlauts, H, J, the
// apostrophe and the slash share the blank class, letters of like sound share one letter (B and P
// give B, C and Q give K), and a hyphen or digit comes back unchanged.
TEST(PhoneticCode, LetterClasses) {
    const std::pair<char16_t, char16_t> cases[] = {
        {u'A', u' '}, {u'H', u' '}, {u'J', u' '}, {u'ä', u' '}, {u'Ü', u' '}, {u'\'', u' '}, {u'/', u' '},
        {u'B', u'B'}, {u'P', u'B'}, {u'C', u'K'}, {u'Q', u'K'}, {u'D', u'T'}, {u'T', u'T'},
        {u'V', u'F'}, {u'Z', u'S'}, {u'ß', u'S'}, {u'L', u'L'}, {u'S', u'S'}, {u'-', u'-'}, {u'7', u'7'},
    };
    // char(in) narrows the unit to one byte, so ä or ß may print oddly. This touches only the
    // failure text, not the comparison.
    for (auto [in, out] : cases) EXPECT_EQ(PhoneticLetterClass(QChar(in)), QChar(out)) << char(in);
}

// Which surname enters the comparison depends on the rule. RuleFName returns the whole first field
// even when it contains the divider, the part rules cut at the divider, and RuleFName2 prefers the
// second field.
TEST(ComparisonSurname, Rules) {
    struct Case {
        int rule;
        const char* fname;
        const char* fname2;
        const char* divider;
        const char* expected;
    };
    // Where a rule finds nothing to work on, the first field is expected back whole: "Meierwird
    // Müller" has no free-standing divider and stays uncut, and an empty second field falls back
    // to "Meier". From " Schulz, Huber" only the part before the comma is taken, without its
    // leading blank.
    const Case cases[] = {
        {RuleFName, "Meier wird Müller", "Schulz", "wird", "Meier wird Müller"},
        {RuleRightPart, "Meier wird Müller", "", "wird", "Müller"},
        {RuleLeftPart, "Meier wird Müller", "", "wird", "Meier"},
        {RuleRightPart, "Meierwird Müller", "", "wird", "Meierwird Müller"},  // divider needs blanks
        {RuleLeftPart, "Meier gen. Müller", "", "gen.", "Meier"},
        {RuleFName2, "Meier", " Schulz, Huber", "wird", "Schulz"},
        {RuleFName2, "Meier", "", "wird", "Meier"},
        {RuleFName2, "Meier", "°¹", "wird", "Meier"},  // marker characters only
    };
    for (const Case& c : cases) {
        const SurnameSetting s{c.rule, QString::fromUtf8(c.divider)};
        EXPECT_EQ(ComparisonSurname(QString::fromUtf8(c.fname), QString::fromUtf8(c.fname2), s),
                  QString::fromUtf8(c.expected))
            << c.rule << " " << c.fname;
    }
}

// Four steps by distance: equal years earn 2, a gap up to d earns 1, a gap up to 100 earns 0 and
// anything wider costs 1. The order of the two years makes no difference.
TEST(YearScore, Edges) {
    struct Case {
        int y1, y2, d, score;
    };
    // Each limit is met from both sides. With d = 30 a gap of 30 still earns 1 and 31 earns 0; a
    // gap of 100 earns 0 and 101 gives -1. A year of 0 is an ordinary number here: 0 and 0 are
    // equal and earn 2, while 0 against 1850 counts as 1850 years apart.
    const Case cases[] = {
        {1850, 1850, 30, 2}, {0, 0, 30, 2},       {1850, 1880, 30, 1}, {1880, 1850, 30, 1},
        {1850, 1881, 30, 0}, {1850, 1950, 30, 0}, {1850, 1951, 30, -1}, {0, 1850, 30, -1},
        {1850, 1852, 2, 1},  {1850, 1853, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(YearScore(c.y1, c.y2, c.d), c.score) << c.y1 << " " << c.y2 << " " << c.d;
}

// Builds the raw record from its commonest fields. Dates are text with the year first, and gd
// qualifies the birth date, a blank leaving it as it stands. Baptism, burial and marriage keep
// their defaults, so a test that needs them sets them afterwards, together with their own
// qualifier.
PersonRecord record(const char* sex, const char* fname, const char* vname, const char* geb, const char* gd = " ",
                    const char* ster = "") {
    PersonRecord r;
    r.pn = 1;
    r.geschl = QString::fromUtf8(sex);
    r.fname = QString::fromUtf8(fname);
    r.vname = QString::fromUtf8(vname);
    r.gebDat = QString::fromUtf8(geb);
    r.gd = QString::fromUtf8(gd);
    r.sterDat = QString::fromUtf8(ster);
    return r;
}

TEST(PersonSummary, YearsAndTheirEstimates) {
    struct Case {
        PersonRecord r;
        int birthYear, deathYear;
    };
    // Without a birth date the baptism supplies the birth year, and the estimate builds on it:
    // 1833 + 60 = 1893.
    PersonRecord baptised = record("m", "Huber", "Karl", "");
    baptised.taufDat = QStringLiteral("1833.02.03");
    baptised.td = QStringLiteral(" ");
    // Born in 1950, this person gets no estimated death year, so the expected 2001 can come only
    // from the burial date.
    PersonRecord buried = record("m", "Huber", "Karl", "1950.01.01");
    buried.bestDat = QStringLiteral("2001.05.06");
    buried.bd = QStringLiteral(" ");
    // A qualifier moves the birth year before the death year is estimated: 1800 with ">" becomes
    // 1810 and then 1870, not 1860. With neither birth nor baptism both years stay 0, so sixty is
    // not added to an unknown year.
    const Case cases[] = {
        {record("m", "Huber", "Karl", "1850.03.04"), 1850, 1910},        // no death: sixty years on
        {record("m", "Huber", "Karl", "1901.03.04"), 1901, 0},           // after 1900 no estimate
        {record("m", "Huber", "Karl", "1800.00.00", ">"), 1810, 1870},   // after: ten years later
        {record("m", "Huber", "Karl", "1800.05.00", "v"), 1790, 1850},   // before: ten years earlier
        {record("m", "Huber", "Karl", "1850.03.04", " ", "1899.12.01"), 1850, 1899},
        {record("m", "Huber", "Karl", ""), 0, 0},
        {baptised, 1833, 1893},
        {buried, 1950, 2001},
    };
    for (const Case& c : cases) {
        const PersonSummary s = BuildPersonSummary(c.r, ModeSimple, true, {});
        EXPECT_EQ(s.birthYear, c.birthYear) << c.r.gebDat.toStdString() << c.r.gd.toStdString();
        EXPECT_EQ(s.deathYear, c.deathYear) << c.r.gebDat.toStdString() << c.r.gd.toStdString();
    }
}

// A person born up to 1900 (1900 included) without a death or burial date gets sixty years
// as an estimated death year; one born 1901 gets none; a death or burial date always wins.
// An empty death date in any stored form counts as none.
TEST(PersonSummary, EstimatedDeathYearUpTo1900) {
    struct Case {
        const char* birth;
        const char* death;
        const char* burial;
        int deathYear;
    };
    // The limit is tested by year, not by day: 1900.12.31 still gets 1960 and 1901.01.01 gets
    // nothing. A bare "1900" must behave like a full date, and dates of only blanks and dots must
    // not hide the estimate.
    const Case cases[] = {
        {"1899.06.01", "", "", 1959},           {"1900.01.01", "", "", 1960},
        {"1900.12.31", "", "", 1960},           {"1900", "", "", 1960},
        {"1901.01.01", "", "", 0},              {"1901", "", "", 0},
        {"1899.06.01", "1930.02.03", "", 1930}, {"1900.06.01", "1930.02.03", "", 1930},
        {"1901.06.01", "1930.02.03", "", 1930}, {"1899.06.01", "", "1931.04.05", 1931},
        {"1900.06.01", "", "1931.04.05", 1931}, {"1901.06.01", "", "1931.04.05", 1931},
        {"1900.06.01", "    .  .", "    .  .", 1960}, {"1900.06.01", ".  .  ", "", 1960},
        {"1901.06.01", "    .  .", "", 0},
    };
    for (const Case& c : cases) {
        PersonRecord r = record("m", "Huber", "Karl", c.birth, " ", c.death);
        // record() fills only the birth qualifier, so those of death and burial are set here to
        // the same blank.
        r.sd = QStringLiteral(" ");
        r.bestDat = QString::fromLatin1(c.burial);
        r.bd = QStringLiteral(" ");
        const PersonSummary s = BuildPersonSummary(r, ModeSimple, true, {});
        EXPECT_EQ(s.deathYear, c.deathYear) << c.birth << " + " << c.death << " / " << c.burial;
        // Holds just for the rows with an estimate, since no dated death in the table lies exactly
        // sixty years after the birth. There the finer value must move along with the year, so the
        // position within the year is kept.
        if (c.deathYear == s.birthYear + 60 && s.birthYear > 0)
            EXPECT_DOUBLE_EQ(s.deathValue, s.birthValue + 60) << c.birth;
    }
}

// One record is summarised in two modes, to show that the mode decides which fields are filled and
// not merely what the record contains.
TEST(PersonSummary, FieldsByMode) {
    PersonRecord r = record("M", "Meier wird Müller", "Johann \"Hans\"", "1850.03.04");
    r.rel = QStringLiteral("Ka.");
    r.vater = 7;
    r.mutter = 8;
    r.phaseText = QStringLiteral("Bauer, Schöffe");
    r.phaseOrt = QStringLiteral("");
    r.gebOrt = QStringLiteral("Köln");
    // The marriage date is written day first, while the birth date above has the year first; 1875
    // must be found all the same.
    r.marriageDatum = QStringLiteral("12.05.1875");
    r.marriageD = QStringLiteral(" ");
    r.marriageOrt = QStringLiteral("Bonn");
    // Raw values are normalised on the way: the quoted nickname is dropped from the given names,
    // "M" becomes "m", "Ka." becomes "rk", and of two occupations the first stays. The surname is
    // cut by the rule before it is coded, hence MLR for Müller.
    const PersonSummary full = BuildPersonSummary(r, ModeFull, true, {RuleRightPart, QStringLiteral("wird")});
    EXPECT_EQ(full.surname, QStringLiteral("Müller"));
    EXPECT_EQ(full.surnameCode, QStringLiteral("MLR"));
    EXPECT_EQ(full.givenNames, QStringLiteral("Johann"));
    EXPECT_EQ(full.sex, QStringLiteral("m"));
    EXPECT_EQ(full.religion, QStringLiteral("rk"));
    EXPECT_EQ(full.occupation, QStringLiteral("Bauer"));
    EXPECT_EQ(full.birthPlace, QStringLiteral("Köln"));
    EXPECT_EQ(full.residence, QStringLiteral("Köln"));  // neither residence nor death place: the birth place
    EXPECT_EQ(full.marriageYear, 1875);
    EXPECT_EQ(full.marriagePlace, QStringLiteral("Bonn"));
    // The record does have a father, 7, but this mode leaves the field at 0.
    EXPECT_EQ(full.father, 0);

    // The false switches phonetic coding off, so surnameCode repeats the cut surname. The parents'
    // numbers are now taken over, while religion, occupation and marriage stay empty although the
    // record has them.
    const PersonSummary parents = BuildPersonSummary(r, ModeParents, false, {RuleLeftPart, QStringLiteral("wird")});
    EXPECT_EQ(parents.surname, QStringLiteral("Meier"));
    EXPECT_EQ(parents.surnameCode, QStringLiteral("Meier"));  // "direkt": the key itself
    EXPECT_EQ(parents.father, 7);
    EXPECT_EQ(parents.mother, 8);
    EXPECT_TRUE(parents.religion.isEmpty());
    EXPECT_TRUE(parents.occupation.isEmpty());
    EXPECT_EQ(parents.marriageYear, 0);
}

// Builds a summary directly, so the scoring is tested apart from BuildPersonSummary. The code is
// always phonetic, and the values equal the whole years; a test that needs other values overwrites
// them.
PersonSummary summary(const char* sex, const char* fname, const char* vname, int born, int died) {
    PersonSummary s;
    s.sex = QString::fromUtf8(sex);
    s.surname = QString::fromUtf8(fname);
    s.surnameCode = PhoneticCode(s.surname);
    s.givenNames = QString::fromUtf8(vname);
    s.birthYear = born;
    s.birthValue = born;
    s.deathYear = died;
    s.deathValue = died;
    return s;
}

TEST(ScorePersonPair, Edges) {
    PersonSummary fullA = summary("m", "Huber", "Karl", 1850, 1910);
    fullA.religion = QStringLiteral("ev");
    fullA.occupation = QStringLiteral("Bauer");
    fullA.residence = fullA.birthPlace = fullA.deathPlace = fullA.marriagePlace = QStringLiteral("Köln");
    fullA.marriageYear = 1875;
    fullA.marriageValue = 1875.3;
    // Equal empty texts and zero values earn nothing; years of 0 still score as equal.
    PersonSummary emptyA = summary("m", "Huber", "Karl", 1850, 1910);
    emptyA.birthValue = emptyA.deathValue = 0;
    PersonSummary emptyB = emptyA;
    // Its years lie 150, 160 and, for the marriage, 155 years from those of fullA, each beyond the
    // hundred at which YearScore turns negative.
    PersonSummary farB = summary("f", "Schmitt", "Anna", 1700, 1750);
    farB.marriageYear = 1720;
    struct Case {
        const char* what;
        PersonSummary a, b;
        int mode, score;
    };
    // Simple mode doubles its sum: 14 is twice 7. Full mode does not, so emptyA gets the same 7
    // plus 2 for equal marriage years of 0. fullA has nine more filled fields, six texts and three
    // values, and reaches 18, nine points more.
    const Case cases[] = {
        {"all equal, doubled", summary("m", "Huber", "Karl", 1850, 1910), summary("m", "Huber", "Karl", 1850, 1910),
         ModeSimple, 14},
        {"only the sex differs", summary("m", "Huber", "Karl", 1850, 1910), summary("f", "Huber", "Karl", 1850, 1910),
         ModeParents, 4},
        {"no years on either side", summary("m", "Huber", "Karl", 0, 0), summary("m", "Huber", "Karl", 0, 0), ModeSimple,
         14},
        {"names differ, years one apart", summary("m", "Schmidt", "Johann", 1850, 1910),
         summary("m", "Schmitt", "Johann", 1851, 1911), ModeSimple, 6},
        {"everything differs", summary("m", "Huber", "Karl", 1850, 1910), farB, ModeSimple, -14},
        {"full mode, every field equal", fullA, fullA, ModeFull, 18},
        {"full mode, everything differs", fullA, farB, ModeFull, -8},
        {"full mode, empty A fields earn nothing", emptyA, emptyB, ModeFull, 7 + 2},
    };
    const SearchParameters params{10, 30};
    for (const Case& c : cases) EXPECT_EQ(ScorePersonPair(c.a, c.b, params, c.mode), c.score) << c.what;
}

// The hours are not wrapped at 24: 86400 + 7200 + 300 seconds give 26:05:00.
TEST(FormatDuration, HoursRunPastADay) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86400 + 2 * 3600 + 5 * 60, "26:05:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), QString::fromUtf8(text)) << seconds;
}

// The text is derived from elapsed and remaining: their sum is the total, elapsed over total the
// percentage, and now plus remaining the end. For 30 and 90 seconds that is 120 in total, 25,0%
// and, counted from 12:00:30, an end at 12:02:00.
TEST(RunEstimate, StatusText) {
    const QDateTime start(QDate(2026, 12, 15), QTime(12, 0, 0));
    struct Case {
        const char* what;
        QDateTime start, now;
        double elapsed, remaining;
        const char* text;
    };
    const Case cases[] = {
        {"a quarter done", start, start.addSecs(30), 30, 90,
         "Suche: bisher 00:00:30 = 25,0%   noch 00:01:30   gesamt 00:02:00   Ende 12:02:00"},
        // Nothing measured yet: no division by zero, the end is now.
        {"nothing yet", start, start, 0, 0, "Suche: bisher 00:00:00 = 0,0%   noch 00:00:00   gesamt 00:00:00   Ende 12:00:00"},
        // An end on another day than the start carries its date.
        {"past midnight", QDateTime(QDate(2026, 12, 15), QTime(23, 59, 0)), QDateTime(QDate(2026, 12, 15), QTime(23, 59, 30)),
         30, 3600, "Suche: bisher 00:00:30 = 0,8%   noch 01:00:00   gesamt 01:00:30   Ende 16.12.2026 00:59:30"},
        {"longer than a day", start, start.addSecs(3600), 3600, 26 * 3600 + 5 * 60,
         "Suche: bisher 01:00:00 = 3,7%   noch 26:05:00   gesamt 27:05:00   Ende 16.12.2026 15:05:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunEstimateText(QStringLiteral("Suche"), c.start, c.now, c.elapsed, c.remaining).toStdString(),
                  std::string(c.text))
            << c.what;
}

// With even steps the time per finished step is carried forward: 30 s for 25 of 100 leaves 75
// steps, thus 90 s. With shrinking steps the pairs are weighed instead, so half the steps done
// leaves far less than half the time. Nothing done or nothing left gives 0.
TEST(RunEstimate, RemainingTime) {
    struct Case {
        const char* what;
        double elapsed;
        qint64 done, total;
        bool shrinking;
        double remaining;
    };
    const Case cases[] = {
        {"even steps", 30, 25, 100, false, 90},
        // Inside one database: 100+99+..+51 = 3775 pairs took 10 s, 50+..+1 = 1275 are left.
        {"shrinking steps", 10, 50, 100, true, 10.0 * 1275 / 3775},
        {"nothing done", 10, 0, 100, false, 0},
        {"all done", 10, 100, 100, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EstimateRemainingSeconds(c.elapsed, c.done, c.total, c.shrinking), c.remaining, 1e-9) << c.what;
}

// Two capital N at the very start are enough, whatever follows, and "N.N." counts as well. The
// text is not trimmed first, so " NN" is taken for a name.
TEST(IsUnnamedSurname, EmptyAndNN) {
    for (const char* s : {"", "NN", "NN.", "N.N.", "NNxyz"}) EXPECT_TRUE(IsUnnamedSurname(QString::fromUtf8(s))) << s;
    for (const char* s : {"Nagel", "N.", "Huber", " NN"}) EXPECT_FALSE(IsUnnamedSurname(QString::fromUtf8(s))) << s;
}

}  // namespace
