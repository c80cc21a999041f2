// Finding the persons who use one lookup entry: which fields each kind searches, whole-word
// matching, each person once, and the display table's name and heading.
#include "search/usagesearch.h"
#include "search/tfanzg.h"
#include "search/usagedescriber.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QLabel>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;
using testsupport::appendRows;

// Lets table rows be written inline as field/value pairs for appendRows; a field left out of the
// braces is simply absent from the map.
QVariantMap row(std::initializer_list<std::pair<const QString, QVariant>> values) { return QVariantMap(values); }

// Fixture with six persons whose texts are chosen as near misses, so a search that compared parts
// of words or forgot a table would return a wrong list. SetUp writes the data and then opens the
// database; the tests call find(), which returns the person numbers of the display table.
class UsageSearchTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        addPersons({{1, 0, 0, "w", "Meyer-Lüdenscheid", "Anna Maria"},
                    {2, 0, 0, "m", "Meyerhof", "Annabell"},
                    {3, 0, 0, "m", "Schulz", "Karl"},
                    {4, 0, 0, "m", "Wohnhaft", "Otto"},
                    {5, 0, 0, "w", "Huber", "Eva"},
                    {6, 0, 0, "m", "Bauer", "Paul"}});
        // Person 3 is called Schulz but carries Meyer as FName2, so a search for Meyer reaches him
        // only if that second field is read too.
        setPerson(3, {{f::FName2, "Meyer"}, {f::TodesUrs, "Typhus"}, {f::GebOrt, "Musterstadt, Lindenau"}});
        // Both the memo and the family name hold "wohnhaft", which gives the search two reasons to
        // list person 4.
        setPerson(4, {{f::Memo, "war wohnhaft in Talheim"}, {f::FName, "wohnhaft"}, {f::Signatur, "HVM"}});
        // Entry 12 here and entry 120 on the next person share their first digits; likewise
        // "Typhusfieber" there begins with the "Typhus" of person 3. Changing one of these texts
        // weakens the whole-word tests.
        setPerson(5, {{f::Quellen, "$ KB1(12)"}, {f::SterOrt, "Musterstadt"}});
        setPerson(6, {{f::Quellen, "$ KB1(120)"}, {f::TodesUrs, "Typhusfieber"}});
        // Person 2 has neither an occupation nor a place in the fields set above, so finding him
        // for "Bäcker" or "Musterstadt" depends on this life phase row.
        appendRows(dir, t::LebPhasen, {row({{f::PN, 2}, {f::Folge, 9}, {f::Lebensph, "Bäcker"}, {f::Ort, "Musterstadt"}})});
        // The marriage joins persons 6 and 1. Its place and memo belong to the couple, so a hit in
        // either text has to list both partners.
        appendRows(dir, t::Ehen, {row({{f::EN, 1}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 1},
                                       {f::Ort, "Musterstadt, Lindenau"}, {f::Memo, "Zeugen: wohnhaft"}})});
        // Two connections start at person 1 and lead to 4 and 5, so a hit on "PAT" must yield
        // three persons, with person 1 listed once.
        appendRows(dir, t::Verbund, {row({{f::PN, 1}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "PAT"}}),
                                     row({{f::PN, 1}, {f::PNV, 5}, {f::EN, 0}, {f::Art, "PAT"}})});
        // The rows above are written to the table files first; the search works on the database
        // opened here.
        ASSERT_TRUE(openDatabase());
        // The function gets the table standing on the person to describe. The first text ends up
        // in the display field Name and the third in Sort, where " !" separates the name parts.
        search = std::make_unique<UsageSearch>(*database, [](db::Table& p) {
            return UsageRowTexts{p.value(f::FName).toString() + u' ' + p.value(f::VName).toString(), QString(),
                                 p.value(f::FName).toString() + QStringLiteral(" !") + p.value(f::VName).toString()};
        });
    }
    // The search was built on the database object, so it and the display table go before the base
    // class tears the database down.
    void TearDown() override {
        display.close();
        search.reset();
        HeadlessDbTest::TearDown();
    }

    // Changes single fields of a person already added, through a table object of its own. A
    // missing person number fails the assertion, which leaves this helper but not the calling
    // test.
    void setPerson(int pn, const QList<QPair<QString, QString>>& values) {
        db::Table a;
        a.setDatabaseName(state().DatabaseDir);
        a.setTableName(t::Ahnen);
        a.open();
        ASSERT_TRUE(a.findKey({pn}));
        // The record has to be put into edit mode before values are set, and post() then writes
        // them.
        a.edit();
        for (const auto& [field, value] : values)
            a.setValue(field, value);
        a.post();
    }

    // Runs one search as the program does, display table first and search second, and returns the
    // person numbers sorted, so expected lists can be written in ascending order whatever the
    // table's own order is.
    QList<int> find(const UsageQuery& q) {
        // The file name comes from the searched value alone, so repeated searches for "KB1" use
        // the same name. The table must start empty each time, or hits of the previous query would
        // be counted again.
        search->CreateDisplayTable(display, QDir(state().DatabaseDir).filePath(UsageDisplayFileName(q.value)));
        search->Find(display, q);
        QList<int> pns;
        // The loop leaves the cursor at the end of the table; tests that read a row afterwards
        // must locate it first.
        for (display.first(); !display.eof(); display.next())
            pns << display.value(f::PN).toInt();
        std::sort(pns.begin(), pns.end());
        return pns;
    }

    std::unique_ptr<UsageSearch> search;
    db::Table display;
};

// One query per row. For "Musterstadt" alone the hits come from a birth place (3), a death place
// (5), a life phase (2) and a marriage (6 and 1); asking for "Lindenau" as well drops 2 and 5,
// whose places lack the addition.
TEST_F(UsageSearchTest, EachKindSearchesItsFieldsByWholeWords) {
    struct Case {
        const char* what;
        UsageQuery query;
        QList<int> persons;
    } cases[] = {
        // The hyphen separates words; "Meyerhof" is another name; FName2 counts as well.
        {"family name", {UsageFamilyName, "Meyer"}, {1, 3}},
        {"given name", {UsageGivenName, "Anna"}, {1}},
        {"cause of death", {UsageCauseOfDeath, "Typhus"}, {3}},
        {"occupation", {UsageOccupation, "Bäcker"}, {2}},
        // Both connections of person 1 list their connected persons.
        {"abbreviation", {UsageAbbreviation, "PAT"}, {1, 4, 5}},
        {"signature", {UsageAbbreviation, "HVM"}, {4}},
        // Memo and family name of person 4 match: listed once; the marriage memo adds both partners.
        {"phrase", {UsagePhrase, "wohnhaft"}, {1, 4, 6}},
        {"place name only", {UsagePlace, "Musterstadt", "", 0}, {1, 2, 3, 5, 6}},
        {"place with addition", {UsagePlace, "Musterstadt", "Lindenau", 1}, {1, 3, 6}},
        {"source by key", {UsageSource, "KB1"}, {5, 6}},
        {"source by entry", {UsageSource, "KB1", "12", 0, true}, {5}},
        {"another table", {255, "Meyer"}, {}},
        {"empty value", {UsageFamilyName, ""}, {}},
    };
    for (const Case& c : cases) {
        // Names the failing row in the test output, since the expectation below is the same line
        // for all of them.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find(c.query), c.persons);
    }
}

TEST_F(UsageSearchTest, AnEntryNumberMatchesOnlyItself) {
    // Entries 12, 112 and 120 of the same source: each number finds its own citation only.
    setPerson(3, {{f::Quellen, "$ KB1(112)"}});
    // "1" is part of each stored number and "12" is part of 112 and 120, so a comparison by
    // substring would list extra persons in these rows.
    struct Case {
        const char* entry;
        QList<int> persons;
    } cases[] = {{"12", {5}}, {"112", {3}}, {"120", {6}}, {"1", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(find({UsageSource, "KB1", QString::fromLatin1(c.entry), 0, true}), c.persons) << c.entry;
    // Without the entry number the source key alone counts.
    EXPECT_EQ(find({UsageSource, "KB1"}), (QList<int>{3, 5, 6}));
}

TEST_F(UsageSearchTest, OneDescriberServesAllRowsOfASearch) {
    int made = 0;
    int described = 0;
    // Here the search gets a factory instead of a ready describer. The outer function counts how
    // often a describer is made, the inner one how many rows it describes.
    search = std::make_unique<UsageSearch>(*database, [&]() -> UsageDescriber {
        ++made;
        return [&](db::Table& p) {
            ++described;
            return UsageRowTexts{p.value(f::FName).toString(), QString(), QString()};
        };
    });
    // The places search walks three tables and adds five persons through the inner search.
    EXPECT_EQ(find({UsagePlace, "Musterstadt", "", 0}), (QList<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(made, 1);
    // Five persons, five calls: a person reached through more than one table would raise this
    // count if he were described before the check for duplicates.
    EXPECT_EQ(described, 5);
    EXPECT_EQ(find({UsageFamilyName, "Meyer"}), (QList<int>{1, 3}));
    EXPECT_EQ(made, 2);
    // A person added on its own gets a describer of its own.
    EXPECT_TRUE(search->AddPerson(display, 6));
    EXPECT_EQ(made, 3);
    // Five rows from the places search, two from the search for Meyer and one from the single
    // addition make eight.
    EXPECT_EQ(described, 8);
}

TEST_F(UsageSearchTest, TheReportWordingDescribesEveryRow) {
    // Replaces the fixture's simple wording by the program's own, which depends on the database
    // options.
    search = std::make_unique<UsageSearch>(*database, UsageDescriberFor(*database, database->options()));
    EXPECT_EQ(find({UsagePlace, "Musterstadt", "", 0}), (QList<int>{1, 2, 3, 5, 6}));
    ASSERT_TRUE(display.locate(f::PN, {3}));
    // He was found for his birth place; the second family name "Meyer" is not part of the
    // displayed name.
    EXPECT_EQ(display.value(QStringLiteral("Name")).toString(), QStringLiteral("Schulz Karl"));
    // Only the beginning is compared, and without regard to case, so further sort parts may follow
    // the given name.
    EXPECT_TRUE(display.value(QStringLiteral("Sort")).toString().startsWith(QStringLiteral("SCHULZ !Karl !"),
                                                                             Qt::CaseInsensitive));
    ASSERT_TRUE(display.locate(f::PN, {1}));
    EXPECT_EQ(display.value(QStringLiteral("Name")).toString(), QStringLiteral("Meyer-Lüdenscheid Anna Maria"));
}

TEST_F(UsageSearchTest, RowsCarryTheWordingAndTheKekuleNumberAndNoPersonTwice) {
    // The returned list is not needed here; the call fills the display table with persons 1 and 3.
    find({UsageFamilyName, "Meyer"});
    ASSERT_TRUE(display.locate(f::PN, {3}));
    EXPECT_EQ(display.value(QStringLiteral("Name")).toString(), QStringLiteral("Schulz Karl"));
    EXPECT_EQ(display.value(QStringLiteral("Sort")).toString(), QStringLiteral("Schulz !Karl"));
    // AddPerson reports whether a row was added. A listed person and an unknown number both give
    // false and must leave the table as it is.
    EXPECT_FALSE(search->AddPerson(display, 3)) << "listed already";
    EXPECT_FALSE(search->AddPerson(display, 99)) << "no such person";
    EXPECT_TRUE(search->AddPerson(display, 2));
    // Two rows from the search plus person 2; the two refused calls added nothing.
    EXPECT_EQ(display.recordCount(), 3);
}

TEST_F(UsageSearchTest, WindowShowsHeadingAndCountAndRemovesItsTablesWhenClosed) {
    TFAnzg window(*database, []() -> UsageDescriber {
        return [](db::Table& p) {
            return UsageRowTexts{p.value(f::FName).toString(), QString(), p.value(f::FName).toString()};
        };
    });
    QList<int> shown;
    window.showPerson = [&](int pn) { shown << pn; };
    bool idle = false;
    // The window asks this function before it searches. The lambda reads the variable by
    // reference, so setting idle further down is enough to let the next search through.
    window.tablesIdle = [&] { return idle; };
    window.FindPersonsUsingEntry({UsagePlace, "Musterstadt", "Lindenau", 1});
    EXPECT_FALSE(window.table()->isActive()) << "nothing while a table is being edited";

    idle = true;
    window.FindPersonsUsingEntry({UsagePlace, "Musterstadt", "Lindenau", 1});
    EXPECT_EQ(window.Heading->text(), QStringLiteral("Personen zu: Musterstadt (Lindenau)"));
    EXPECT_EQ(window.StatusPanel1->text(), QStringLiteral("Musterstadt (Lindenau): 3 Personen"));
    // Sorted by name: Bauer (6), Meyer-Lüdenscheid (1), Schulz (3).
    QList<int> order;
    // Read in the table's own order and deliberately not sorted, because the order is what is
    // being tested.
    for (window.table()->first(); !window.table()->eof(); window.table()->next())
        order << window.table()->value(f::PN).toInt();
    EXPECT_EQ(order, (QList<int>{6, 1, 3}));
    // Schulz is the one listed name beginning with S, so the cursor must end on person 3.
    window.SearchName(QStringLiteral("S"));
    EXPECT_EQ(window.table()->value(f::PN).toInt(), 3);

    // A second search keeps the first one's table until the window closes; a table renamed
    // without the prefix stays.
    window.FindPersonsUsingEntry({UsageFamilyName, "Meyer"});
    testsupport::ScriptedInteraction ui;
    // While the guard exists, questions go to the scripted answers. The name has to be queued
    // before RenameTable asks for it.
    testsupport::InteractionGuard guard(ui);
    ui.answerText(QStringLiteral("Meyers"));
    window.RenameTable();
    const QDir dir(state().DatabaseDir);
    EXPECT_TRUE(dir.exists(QStringLiteral("_Pers_Musterstadt.db")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Meyers.db")));
    // Closing is what triggers the removal, so the checks before and after it belong together.
    window.close();
    EXPECT_FALSE(dir.exists(QStringLiteral("_Pers_Musterstadt.db")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Meyers.db")));
}

// The persons of a list linked to a place: Schulz (3) by his birth place, Bauer (6) by the
// place of his marriage; Otto (4) of the list has no link, Eva (5) and Annabell (2) are
// linked but not in the list; a person of the list who is gone (99) is skipped.
TEST_F(UsageSearchTest, ThePersonsOfAListAtAPlace) {
    // AddListPersonsAtPlace takes no list as an argument; the test supplies the list of persons
    // under this file name in the database directory.
    const QString work = QDir(state().DatabaseDir).filePath(QStringLiteral("_WorkScr.db"));
    {
        db::Table list;
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true);
        // The unique key on the person number keeps a person from standing in the list twice.
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        list.setTableName(work);
        list.setDefinitionForCreate(def);
        list.createTable();
    }
    appendRows(state().DatabaseDir, QStringLiteral("_WorkScr.db"),
               {row({{f::PN, 3}}), row({{f::PN, 4}}), row({{f::PN, 6}}), row({{f::PN, 99}})});
    // Gives Otto a place of his own, so the second case has a hit that comes from a life phase.
    appendRows(state().DatabaseDir, t::LebPhasen, {row({{f::PN, 4}, {f::Folge, 1}, {f::Ort, "Talheim"}})});
    struct Case {
        const char* what;
        QString place, addition;
        QList<int> persons;
    };
    const QList<Case> cases{
        {"place with addition", QStringLiteral("Musterstadt"), QStringLiteral("Lindenau"), {3, 6}},
        {"life phase place", QStringLiteral("Talheim"), QString(), {4}},
        {"no one of the list", QStringLiteral("Nirgendwo"), QString(), {}},
    };
    TFAnzg window(*database, []() -> UsageDescriber {
        return [](db::Table& p) { return UsageRowTexts{p.value(f::FName).toString(), QString(), p.value(f::FName).toString()}; };
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew under the same name in each round; otherwise the third case, which expects
        // nobody, would still show the rows of the second.
        window.CreateDisplayTable(QDir(state().DatabaseDir).filePath(QStringLiteral("_Pers_Orte.db")));
        window.AddListPersonsAtPlace(c.place, c.addition);
        QList<int> pns;
        for (window.table()->first(); !window.table()->eof(); window.table()->next())
            pns << window.table()->value(f::PN).toInt();
        std::sort(pns.begin(), pns.end());
        EXPECT_EQ(pns, c.persons);
    }
    // All persons of the database at the place, for comparison: Anna (1) comes in by the
    // marriage's place.
    window.CreateDisplayTable(QDir(state().DatabaseDir).filePath(QStringLiteral("_Pers_Orte.db")));
    window.AddAllPersonsAtPlace(QStringLiteral("Musterstadt"), QStringLiteral("Lindenau"));
    // Persons 1, 3 and 6. Restricted to the list, the same place gave 3 and 6, because Anna is not
    // in it.
    EXPECT_EQ(window.table()->recordCount(), 3);
}

TEST(UsageDisplay, FileNameHeadingAndCleanedValue) {
    // Spaces become "$", and the prefix marks the file as a display table to be removed later.
    EXPECT_EQ(UsageDisplayFileName(QStringLiteral("Neustadt am Berg")), QStringLiteral("_Pers_Neustadt$am$Berg.db"));
    // The five characters between "Müller" and "x" become one "$" each, so slashes and dots of a
    // value cannot lead out of the directory; the umlaut stays.
    EXPECT_EQ(UsageDisplayFileName(QString::fromUtf8("Müller×/../x")), QString::fromUtf8("_Pers_Müller$$$$$x.db"));
    EXPECT_EQ(UsageHeading(QStringLiteral("Musterstadt"), QStringLiteral("Lindenau")),
              QStringLiteral("Personen zu: Musterstadt (Lindenau)"));
    // Without an addition the parentheses are dropped as well.
    EXPECT_EQ(UsageHeading(QStringLiteral("Meyer"), QString()), QStringLiteral("Personen zu: Meyer"));
    // The slash and what follows it are cut off, and a trailing slash alone goes too.
    EXPECT_EQ(CleanUsageValue(QStringLiteral("Meyer/$$Meier")), QStringLiteral("Meyer"));
    EXPECT_EQ(CleanUsageValue(QStringLiteral("Meyer/")), QStringLiteral("Meyer"));
}

}  // namespace
