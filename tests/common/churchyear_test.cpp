// The church year (feasts, Advent, Sundays after Epiphany and Trinity) and the day lists.
#include "common/calendar.h"

#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// With parentheses, u("...") calls this helper; it is not the char16_t literal prefix. It lets the
// tables keep plain const char* texts with umlauts.
QString u(const char* s) { return QString::fromUtf8(s); }

// Date and list type are set before the tables are built. SaintsList is not loaded here; a test
// that needs it sets ProgramDir and calls LoadSaintsList() afterwards.
CalendarState churchState(CalendarListType type, int day, int month, int year) {
    CalendarState s;
    s.Gregorian = true;
    s.ListType = type;
    s.Day = day;
    s.Month = month;
    s.Year = year;
    s.InitChurchYearTables();
    return s;
}

// A state whose day list comes from the shipped data folder.
CalendarState shippedList(CalendarListType type, int year) {
    CalendarState s = churchState(type, 1, 1, year);
    // ProgramDir is given with a trailing slash throughout these tests, unlike UserDataDir.
    s.ProgramDir = testsupport::sourceDataDir() + QLatin1Char('/');
    s.LoadSaintsList();
    return s;
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test. The file is opened without text translation, so \r\n and single bytes such as 0xFC
// reach the disk as given; it is closed on return, before the list is loaded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ChurchYear, NamesOfDaysIn2024) {
    // Easter 2024 was on 31 March; Advent began on 1 December.
    struct Case {
        int day, month;
        CalendarListType type;
        const char* name;
    };
    const CalendarListType modern = CalendarListType::ModernSaints;
    const CalendarListType latin = CalendarListType::LatinSaints;
    // Movable days hang on Easter, day 91 of the year: Rosenmontag is 91 - 48 = 43 (12 February),
    // Ascension 91 + 39 = 130 (9 May). 28 January would also be a Sunday after Epiphany, but
    // Septuagesimae wins. The Latin list appends its text to the German name, and only it has a
    // name for 29 December.
    const Case cases[] = {
        {31, 3, modern, "Ostersonntag"},
        {31, 3, latin, "Ostersonntag, pascha, pasca, resurrectio"},
        {9, 5, modern, "Christi Himmelfahrt"},
        {9, 5, latin, "Christi Himmelfahrt, ascensio domini"},
        {12, 2, modern, "Rosenmontag"},
        {12, 2, latin, "Rosenmontag"},  // no Latin text
        {28, 1, modern, "Septuagesimae"},
        {30, 5, modern, "Fronleichnam"},
        {7, 1, modern, "1. nach Epiphanias"},
        {14, 1, latin, "2. nach Epiphanias, omnis terra (adoret), Jesu Namensfest"},
        {21, 1, modern, "3. nach Epiphanias"},
        {2, 6, modern, "1. nach Trinitatis"},
        {2, 6, latin, "1. nach Trinitatis, factus est dominus (protector meus)"},
        {23, 6, latin, "4. nach Trinitatis"},  // the fourth has no Latin text
        {24, 11, modern, "26. nach Trinitatis"},
        {1, 12, modern, "1. Advent"},
        {1, 12, latin, "1. Advent, ad te levavi, aspiciens a longe"},
        {22, 12, modern, "4. Advent"},
        {22, 12, latin, "4. Advent, canite tuba, memento nostri domine, ror"},  // cut to 50
        {29, 12, latin, "dum medium selentium"},
        {29, 12, modern, ""},
        {3, 7, modern, ""},  // a Wednesday without a feast
    };
    for (const Case& c : cases) {
        CalendarState s = churchState(c.type, c.day, c.month, 2024);
        EXPECT_EQ(s.ChurchDayName(), u(c.name)) << c.day << "." << c.month;
        // 31 + 29 + 31 = 91, counting 1 January as day 1 in a leap year.
        EXPECT_EQ(s.EasterDayNumber, 91);
    }
}

// Gregorian calendars repeat every 28 years within this span, so 51 years cover each weekday start
// for both common and leap years.
TEST(ChurchYear, AdventSundaysAcrossYears) {
    // The first Advent Sunday falls between 27 November and 3 December.
    for (int year = 1990; year <= 2040; ++year) {
        CalendarState s = churchState(CalendarListType::ModernSaints, 1, 1, year);
        s.BuildAdventSundays(year);
        // Asserted, not just expected, because first() and last() below need a table with entries.
        ASSERT_EQ(s.AdventTable.size(), 4);
        int month = 0, day = 0;
        // The out-parameters come as month, day, while Weekday() takes day, month, year; swapping
        // them would still compile.
        s.DayOfYearToDate(year, s.AdventTable.first().DayOfYear, month, day);
        EXPECT_TRUE((month == 11 && day >= 27) || (month == 12 && day <= 3)) << year;
        EXPECT_EQ(s.Weekday(day, month, year), 0) << year;
        // Four Sundays are three weeks apart from first to last; in 2024 they run from day 336 (1
        // December) to day 357 (22 December).
        EXPECT_EQ(s.AdventTable.last().DayOfYear - s.AdventTable.first().DayOfYear, 21);
    }
    CalendarState latin = churchState(CalendarListType::LatinSaints, 1, 1, 2024);
    latin.BuildAdventSundays(2024);
    // The Latin table has one entry more than the modern one, so code walking AdventTable can't
    // count on four.
    ASSERT_EQ(latin.AdventTable.size(), 5);
    for (const AdventEntry& e : latin.AdventTable)
        EXPECT_LE(e.Name.size(), 50);
}

TEST(ChurchYear, FindChurchDayWalksThroughTheGroups) {
    // stageIn says where the search starts and stageOut what the call leaves in the same variable.
    // A hit among the feasts leaves 1, after Trinity 2, in Advent 3, after Epiphany 4; a search
    // that runs out leaves -1.
    struct Step {
        const char* text;
        int stageIn;
        bool found;
        int day, month;
        int stageOut;
    };
    struct Case {
        CalendarListType type;
        std::vector<Step> steps;
    };
    // Case and outer blanks don't matter, as "  ADVENT " shows. An empty text leaves the stage at
    // 0, and a search started at -1 finds nothing and stays there. "Deus in loco" lands on 4
    // August, day 217: Trinity is day 147, and (217 - 147) / 7 = 10.
    const Case cases[] = {
        {CalendarListType::ModernSaints,
         {{"himmelfahrt", 0, true, 9, 5, 1}, {"himmelfahrt", 1, false, 0, 0, -1}}},
        {CalendarListType::ModernSaints, {{"  ADVENT ", 0, true, 1, 12, 3}}},
        {CalendarListType::LatinSaints, {{"coeli", 0, false, 0, 0, -1}}},  // cut off the fourth Advent name
        {CalendarListType::LatinSaints, {{"gaudete", 0, true, 15, 12, 3}}},
        {CalendarListType::LatinSaints, {{"Deus in loco", 0, true, 4, 8, 2}}},  // 10th after Trinity
        {CalendarListType::LatinSaints, {{"throno", 0, true, 7, 1, 4}}},  // 1st after Epiphany
        {CalendarListType::LatinSaints, {{"ascensio", 0, true, 9, 5, 1}}},
        {CalendarListType::ModernSaints, {{"ascensio", 0, false, 0, 0, -1}}},  // Latin only for list 0
        {CalendarListType::ModernSaints, {{"", 0, false, 0, 0, 0}, {"ostern", -1, false, 0, 0, -1}}},
    };
    for (const Case& c : cases) {
        CalendarState s = churchState(c.type, 1, 1, 2024);
        for (const Step& step : c.steps) {
            // FindChurchDay() writes to all three variables, so each step starts from fresh
            // copies; day and month must still be 0 when nothing is found.
            int stage = step.stageIn;
            int day = 0, month = 0;
            EXPECT_EQ(s.FindChurchDay(u(step.text), stage, day, month), step.found) << step.text;
            EXPECT_EQ(day, step.day) << step.text;
            EXPECT_EQ(month, step.month) << step.text;
            EXPECT_EQ(stage, step.stageOut) << step.text;
        }
    }
}

TEST(DayLists, ShippedListsAreWellFormed) {
    // The key is day and month with two digits each and a dot after both, such as "24.02.";
    // "1.01." would not match. The pattern alone would let "31.02." through, which is why the date
    // is checked as well.
    const QRegularExpression key(QStringLiteral("^(0[1-9]|[12][0-9]|3[01])\\.(0[1-9]|1[0-2])\\.$"));
    for (int t = 0; t <= 4; ++t) {
        ScriptedInteraction user;
        // The guard is declared after the object it refers to, so it is destroyed first. A list
        // that loads without complaint leaves no messages.
        InteractionGuard guard(user);
        const auto type = CalendarListType(t);
        CalendarState s = shippedList(type, 2023);
        EXPECT_TRUE(user.messages().isEmpty()) << CalendarState::ListFileName(type).toStdString();
        EXPECT_GE(s.SaintsList.size(), 100) << CalendarState::ListFileName(type).toStdString();
        for (const SaintsEntry& e : s.SaintsList) {
            EXPECT_TRUE(key.match(e.Key).hasMatch()) << e.Key.toStdString();
            EXPECT_FALSE(e.Name.isEmpty());
            EXPECT_LE(e.Name.size(), 50);
            // The key must be a real day of a leap year.
            const int day = e.Key.left(2).toInt();
            const int month = e.Key.mid(3, 2).toInt();
            EXPECT_TRUE(QDate(2024, month, day).isValid()) << e.Key.toStdString();
        }
    }
    // The Roman calendar names every day of a common year.
    CalendarState roman = shippedList(CalendarListType::RomanCalendar, 2023);
    // There is no entry for 29 February; the leap year names are worked out from these 365.
    EXPECT_EQ(roman.SaintsList.size(), 365);
}

TEST(DayLists, NamesOfADay) {
    struct Case {
        CalendarListType type;
        int day, month, year;
        const char* names;
    };
    // Roman days count both ends: 14 January to 1 February is 19 days, hence XIX. In 2024 the name
    // that 25 February has in 2023 moves to the 26th, and the 25th takes the "bis" name. Several
    // names for one day are joined with a comma, and day 0 gives an empty text.
    const Case cases[] = {
        {CalendarListType::ModernSaints, 6, 12, 2023, "Nikolaus"},
        {CalendarListType::ModernSaints, 26, 7, 2023, "Joachim, Anna"},
        {CalendarListType::SaintsAfter1969, 20, 1, 2023, "Fabian, Sebastian"},
        {CalendarListType::SaintsBefore1969, 1, 1, 2023, "Beschneidung des Herrn"},
        {CalendarListType::LatinSaints, 2, 2, 2023, "Purificatio Mariae"},
        {CalendarListType::RomanCalendar, 15, 3, 2023, "Idus Martii"},
        {CalendarListType::RomanCalendar, 1, 1, 2023, "Kalendae Januarii"},
        {CalendarListType::RomanCalendar, 14, 1, 2023, "XIX Kalendas Februarii"},
        {CalendarListType::RomanCalendar, 24, 2, 2023, "VI Kalendas Martii"},
        {CalendarListType::RomanCalendar, 25, 2, 2023, "V Kalendas Martii"},
        // In a leap year the sixth day before the Kalends of March is doubled.
        {CalendarListType::RomanCalendar, 24, 2, 2024, "VI Kalendas Martii"},
        {CalendarListType::RomanCalendar, 25, 2, 2024, "bis VI Kalendas Martii"},
        {CalendarListType::RomanCalendar, 26, 2, 2024, "V Kalendas Martii"},
        {CalendarListType::RomanCalendar, 29, 2, 2024, "Pridie Kalendas Martii"},
        {CalendarListType::ModernSaints, 0, 0, 2023, ""},
    };
    for (const Case& c : cases) {
        CalendarState s = shippedList(c.type, c.year);
        // Day and Month can be set after loading because the list holds the whole year and
        // SaintsOfDay() picks from it when called. The year has to be right as well, for the leap
        // day rule.
        s.Day = c.day;
        s.Month = c.month;
        EXPECT_EQ(s.SaintsOfDay(), u(c.names)) << c.day << "." << c.month << "." << c.year;
    }
}

TEST(DayLists, FindSaintDayGoesOnFromThePosition) {
    CalendarState s = shippedList(CalendarListType::ModernSaints, 2023);
    int position = 0, day = 0, month = 0;
    // "Nikolaus von Flüe" (25 September) stands before Nikolaus of Myra (6 December).
    ASSERT_TRUE(s.FindSaintDay(u(" NIKOLAUS "), position, day, month));
    EXPECT_EQ(day, 25);
    EXPECT_EQ(month, 9);
    ASSERT_TRUE(s.FindSaintDay(u("nikolaus"), position, day, month));
    EXPECT_EQ(day, 6);
    EXPECT_EQ(month, 12);
    // After a hit, position is one past the index of the entry found, so passing it back unchanged
    // goes on with the next entry.
    EXPECT_EQ(s.SaintsList.at(position - 1).Name, u("Nikolaus"));
    EXPECT_FALSE(s.FindSaintDay(u("nikolaus"), position, day, month));
    // After a miss, position is the negated list size, so it has to be set back to 0 before a new
    // search.
    EXPECT_EQ(position, -int(s.SaintsList.size()));
    EXPECT_EQ(day, 6);  // untouched without a match
    // An empty text does nothing.
    position = 0;
    EXPECT_FALSE(s.FindSaintDay(u("  "), position, day, month));
    EXPECT_EQ(position, 0);
}

TEST(DayLists, FindRomanDays) {
    struct Case {
        const char* text;
        int year;
        int day, month;
    };
    // Words may be shortened, as in "Kal" or "Mart", but the numeral must match whole. Otherwise
    // "VI Kal. Mart." would also fit XVI Kalendas Martii on 14 February, and "V Kal Mart" would
    // fit VI on the 24th.
    const Case cases[] = {
        {"Idus Mart.", 2023, 8, 3},  // the first name holding both words: VIII Idus Martii
        {"VI Kal. Mart.", 2023, 24, 2},
        {"V Kal Mart", 2023, 25, 2},
        {"V Kal Mart", 2024, 26, 2},  // after the doubled day in a leap year
        {"Pridie Kal. Mart.", 2024, 29, 2},
        {"III Non. Sextilis", 2023, 3, 8},  // Sextilis is August
        {"Idus Quintilis", 2023, 8, 7},  // the first day "before the Ides of July"
        {"Kalendae Jan", 2023, 1, 1},
        {"bis VI", 2024, 25, 2},
    };
    for (const Case& c : cases) {
        // The year decides the result: the same "V Kal Mart" is 25 February in 2023 and 26
        // February in 2024.
        CalendarState s = shippedList(CalendarListType::RomanCalendar, c.year);
        int position = 0, day = 0, month = 0;
        EXPECT_TRUE(s.FindSaintDay(u(c.text), position, day, month)) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
        EXPECT_EQ(month, c.month) << c.text;
        EXPECT_GT(position, 0) << c.text;
    }
    // "bis" goes on after the entries of 24 February, wherever they stand in the list.
    CalendarState s = shippedList(CalendarListType::RomanCalendar, 2024);
    int position = 0, day = 0, month = 0;
    ASSERT_TRUE(s.FindSaintDay(u("bis"), position, day, month));
    ASSERT_GT(position, 0);
    // The doubled day has no entry of its own. The date found is 25 February, yet position points
    // just behind the 24 February entry, so a further search continues from there.
    EXPECT_EQ(s.SaintsList.at(position - 1).Key, u("24.02."));
    // Outside a leap year "bis" is an ordinary word and matches no Roman day.
    CalendarState common = shippedList(CalendarListType::RomanCalendar, 2023);
    position = 0;
    EXPECT_FALSE(common.FindSaintDay(u("bis"), position, day, month));
}

TEST(DayLists, BisPositionFollowsTheListNotAFixedIndex) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder has to exist first, since opening a file for writing does not create directories.
    QDir(dir.path()).mkpath(QStringLiteral("AF_Daten"));
    writeFile(dir.filePath(QStringLiteral("AF_Daten/RoemKalender.lst")),
              "Kalendae Februarii [01.02.]\nVI Kalendas Martii [24.02.]\nV Kalendas Martii [25.02.]\n");
    CalendarState s = churchState(CalendarListType::RomanCalendar, 1, 1, 2024);
    s.ProgramDir = dir.path() + QLatin1Char('/');
    s.LoadSaintsList();
    int position = 0, day = 0, month = 0;
    ASSERT_TRUE(s.FindSaintDay(u("bis"), position, day, month));
    // The 24 February entry has index 1 in this three-line list, so the position behind it is 2;
    // in the full list it is a different number.
    EXPECT_EQ(position, 2);
}

TEST(DayLists, LoadingReportsBadLinesAndGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("AF_Daten"));
    // Of the nine lines, the comment and the blank one are skipped silently, two are reported, and
    // five become entries. A comment is skipped even though it ends in a well-formed key.
    QByteArray content;
    content += "# Kommentar [01.01.]\n";
    content += "\n";
    content += "Ohne Schluss\n";
    content += "Verrutscht [1.01.]\n";
    // Tabs are removed, not turned into blanks, so the name becomes "MitTab"; the \r before the
    // line end must not spoil the key.
    content += "\tMit\tTab [02.01.]\r\n";
    content += "Erster [03.01.]\n";
    content += "Zweiter [03.01.]\n";
    // 60 characters are cut to 50, the same limit that the church day names keep.
    content += QByteArray(60, 'x') + " [04.01.]\n";
    content += "M\xfcller [05.01.]\n";  // Windows-1252
    // The name differs in case from HeiligeModern.lst, so the lookup must ignore case even on a
    // file system that does not.
    writeFile(dir.filePath(QStringLiteral("AF_Daten/heiligemodern.LST")), content);  // other case

    ScriptedInteraction user;
    InteractionGuard guard(user);
    CalendarState s = churchState(CalendarListType::ModernSaints, 3, 1, 2023);
    s.ProgramDir = dir.path() + QLatin1Char('/');
    s.LoadSaintsList();
    // Messages come in file order and quote the line concerned. The first line lacks the closing
    // ".]"; the second has it, but its one-digit day puts the opening bracket in the wrong place.
    EXPECT_EQ(user.messages(), QStringList({u("Ohne Schluss Fehler .]"), u("Verrutscht [1.01.] Fehler [...]")}));
    ASSERT_EQ(s.SaintsList.size(), 5);
    EXPECT_EQ(s.SaintsList.at(0).Name, u("MitTab"));
    EXPECT_EQ(s.SaintsList.at(0).Key, u("02.01."));
    // Two entries with the same key are both kept and come out in file order.
    EXPECT_EQ(s.SaintsOfDay(), u("Erster, Zweiter"));
    EXPECT_EQ(s.SaintsList.at(3).Name, QString(50, QLatin1Char('x')));
    EXPECT_EQ(s.SaintsList.at(4).Name, u("Müller"));
}

TEST(DayLists, UserCopyComesFirstAndAMissingFileIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("user"));
    // The user's copy lies directly in the user folder, without the AF_Daten level used below
    // ProgramDir.
    writeFile(dir.filePath(QStringLiteral("user/HeiligeModern.lst")), "Eigener Eintrag [06.12.]\n");
    CalendarState s = churchState(CalendarListType::ModernSaints, 6, 12, 2023);
    s.ProgramDir = testsupport::sourceDataDir() + QLatin1Char('/');
    s.UserDataDir = dir.filePath(QStringLiteral("user"));
    s.LoadSaintsList();
    // The shipped list has Nikolaus on 6 December. His absence here shows that the user's copy
    // replaces the shipped list and is not merged with it.
    EXPECT_EQ(s.SaintsOfDay(), u("Eigener Eintrag"));

    ScriptedInteraction user;
    InteractionGuard guard(user);
    CalendarState missing = churchState(CalendarListType::ModernSaints, 6, 12, 2023);
    // This folder holds only the user subfolder, and UserDataDir is left unset, so neither place
    // offers a list.
    missing.ProgramDir = dir.path() + QLatin1Char('/');
    // An entry from before must not survive a failed load, or names from another list would still
    // be shown.
    missing.SaintsList.append({u("06.12."), u("alt")});
    missing.LoadSaintsList();
    EXPECT_TRUE(missing.SaintsList.isEmpty());
    ASSERT_EQ(user.messages().size(), 1);
    // Only the start and end of the message are compared, because the path between them contains
    // the temporary folder, which changes from run to run.
    EXPECT_TRUE(user.messages().first().startsWith(u("Datei kann nicht geöffnet werden: \r\n\r\n")));
    EXPECT_TRUE(user.messages().first().endsWith(u("HeiligeModern.lst")));
}

}  // namespace
