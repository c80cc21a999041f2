// The lookup tables without windows: kinds and names, type-ahead, preferred given names,
// the look-up by field and the write-back rules of "OK", new entries and reload take-overs.

#include "lookupfixture.h"

#include "familydb/fields.h"
#include "lookup/lookuptables.h"

#include <QFile>

using namespace lookuptest;
namespace f = familydb::fields;

TEST(LookupNames, KindsAndReloadNamesIgnoreCase) {
    struct Case {
        const char* name;
        int kind;
        const char* reload;
    } cases[] = {
        {"FNamen.db", 1, "FNamenNL.db"},   {"vnamen.DB", 2, "vnamenNL.DB"},  {"Todesurs.db", 3, "TodesursNL.db"},
        {"TodesUrs.db", 3, "TodesUrsNL.db"}, {"Berufe.db", 4, "BerufeNL.db"}, {"Quellen.db", 5, "QuellenNL.db"},
        {"ABKUERZ.db", 6, "ABKUERZNL.db"},  {"Orte.db", 255, "OrteNL.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookup::TableKindOf(QString::fromLatin1(c.name)), c.kind);
        EXPECT_EQ(lookup::ReloadNameFor(QString::fromLatin1(c.name)), QString::fromLatin1(c.reload));
    }
    EXPECT_TRUE(lookup::IsReloadTableOf("TodesUrsNL.db", "Todesurs.db"));
    EXPECT_TRUE(lookup::IsReloadTableOf("vnamennl.db", "VNamen.db"));
    EXPECT_FALSE(lookup::IsReloadTableOf("VNamenNL.db", "FNamen.db"));
    // The window's numbering puts Abkuerz.db fifth although its kind is 6.
    EXPECT_EQ(lookup::TableNameByNumber(5), "Abkuerz.db");
    EXPECT_EQ(lookup::TableKindOf(lookup::TableNameByNumber(5)), 6);
    EXPECT_TRUE(lookup::TableNameByNumber(7).isEmpty());
}

TEST_F(LookupTest, TableFoundWhateverTheCaseOfItsFileName) {
    makeTable(state().LookupDir, QStringLiteral("TodesUrs.db"), familydb::todesUrsDef(), {{"Typhus", "Typhus"}});
    db::Table t;
    ASSERT_TRUE(lookup::PointTableAt(t, state().LookupDir, QStringLiteral("Todesurs.db")));
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(f::Vorlage).toString(), "Typhus");
    // Opening the same file again reopens nothing.
    EXPECT_FALSE(lookup::PointTableAt(t, state().LookupDir, QStringLiteral("Todesurs.db")));
}

TEST_F(LookupTest, TypeAheadCompletesFromTheKeyAndDropsAMismatch) {
    auto t = names({{"Meier", "Meier"}, {"Schmidt", "Schmidt"}, {"Schmitz", "Schmitz"}, {"Zander", "Zander"}});
    const QString famDelims = QStringLiteral(",\u00B0\u00B9\u00B2\u00B3");
    struct Case {
        const char* text;
        int caret;
        const char* expected;
        int expectedCaret;
    } cases[] = {
        {"Schmi", 5, "Schmidt", 5},            // completion after the caret
        {"Schmixdt", 6, "Schmix", 6},          // no key begins with the typed word: the rest goes
        {"Meier, Schmi", 12, "Meier, Schmidt", 12},  // after a comma a blank stands before the word
        {"schmi", 5, "Schmidt", 5},            // compared without regard to case
        {"Zander", 6, "Zander", 6},            // a whole key stays
        {"Qu", 2, "Qu", 2},                    // nothing at or after the word begins with it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const lookup::Completion r =
            lookup::CompleteFromLookup(*t, QString::fromUtf8(c.text), c.caret, famDelims);
        EXPECT_TRUE(r.applied);
        EXPECT_EQ(r.text, QString::fromUtf8(c.expected));
        EXPECT_EQ(r.caret, c.expectedCaret);
    }
    // A delimiter before the caret in the middle of the text: nothing is looked at.
    const lookup::Completion none = lookup::CompleteFromLookup(*t, QStringLiteral("Meier,x"), 6, famDelims);
    EXPECT_FALSE(none.applied);
    EXPECT_EQ(none.text, "Meier,x");
    // A query as the caller's data set completes only at the text end.
    EXPECT_FALSE(lookup::CompleteFromLookup(*t, QStringLiteral("Schmi x"), 5, famDelims, true).applied);
}

TEST_F(LookupTest, PreferredGivenNames) {
    auto t = givenNames({{"Maria", "Marie", "f"}, {"Hanß", "Hans", "m"}, {"Anna", "Anna", "f"}});
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Anna Maria II", "Anna Marie"},
        {"Hanß J. Peter", "Hans J. Peter"},  // "J." is kept: two characters
        {"  Maria  ", "Marie"},
        {"Karl V", "Karl"},
        {"X", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookup::PreferredGivenNames(*t, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(LookupFields, TableAndSearchWordByTarget) {
    struct Case {
        const char* target;
        const char* text;
        int caret;
        const char* table;
        const char* word;
        const char* order;
    } cases[] = {
        {"EditFName", "Meier \"Mayr\"", 2, "FNamen.db", "Meier", "Vorlage"},
        {"EditFName2", "Meier, Schulz", 9, "FNamen.db", "Schulz", "Vorlage"},
        {"EditVName", "Anna,Maria", 7, "VNamen.db", "Maria", "Vorlage"},  // a comma counts as a blank
        {"EditVName", "Karl II", 6, "VNamen.db", "", "Vorlage"},           // a Roman numeral searches nothing
        {"EditVName", "J Karl", 0, "VNamen.db", "", "Vorlage"},            // nor does a single letter
        {"EditTodesUrs", "\"Typhus\", Ruhr", 12, "Todesurs.db", "Ruhr", "Vorlage"},
        {"EditSignatur", "ev, rk", 5, "Abkuerz.db", "rk", "Abk"},
        {"EditQuellen", "KB1", 1, "Quellen.db", "KB1", "Abk"},
        {"PersonMemo", "x", 0, "Quellen.db", "x", "Abk"},
        {"EditGebOrt", " Ulm ", 1, "", "Ulm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const lookup::FieldLookup r =
            lookup::FieldLookupFor(QString::fromLatin1(c.target), QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(r.tableName, QString::fromLatin1(c.table));
        EXPECT_EQ(r.searchWord, QString::fromUtf8(c.word));
        EXPECT_EQ(r.order, QString::fromLatin1(c.order));
    }
    EXPECT_TRUE(lookup::FieldLookupFor("EditTodesUrs", "x", 0).keepOriginal);
    // The grid: "A" keeps the primary order, "Lebensph" reads the and-list as items.
    EXPECT_TRUE(lookup::GridLookupFor("A", "ev", 0).order.isEmpty());
    EXPECT_EQ(lookup::GridLookupFor("A", "ev", 0).tableName, "Abkuerz.db");
    const lookup::FieldLookup lp = lookup::GridLookupFor("Lebensph", "Bauer und Schmied", 8);
    EXPECT_EQ(lp.tableName, "Berufe.db");
    EXPECT_EQ(lp.searchWord, "Schmied");
}

TEST(LookupWriteBack, OkWritesByTarget) {
    const lookup::LookupEntry meier{"Meier", "Meyer", "", ""};
    const lookup::LookupEntry same{"Schulz", "Schulz", "", ""};
    struct Case {
        const char* target;
        lookup::LookupEntry entry;
        const char* text;
        int caret;
        const char* fname2;
        const char* expected;
        bool setsFName2;
        const char* expectedFName2;
    } cases[] = {
        // The preferred form goes into FName; the variant is added to FName2.
        {"EditFName", meier, "Meier", 3, "Mayr", "Meyer", true, "Mayr, Meier"},
        {"EditFName", meier, "Meier", 3, "  ", "Meyer", true, "Meier"},
        {"EditFName", same, "Schulz", 0, "Mayr", "Schulz", false, ""},
        // Further names: the word at the caret, commas and degree signs delimit.
        {"EditFName2", meier, "Mayr,Mei", 7, "", "Mayr, Meier", false, ""},
        {"EditVName2", {"Maria", "Marie", "", "f"}, "Anna Mar", 7, "", "Anna Maria", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.text);
        const lookup::WriteBack w = lookup::WriteBackFor(QString::fromLatin1(c.target), c.entry, QString::fromUtf8(c.text),
                                                         c.caret, QString(), QString::fromUtf8(c.fname2));
        EXPECT_TRUE(w.writes);
        EXPECT_EQ(w.text, QString::fromUtf8(c.expected));
        EXPECT_EQ(w.setFName2, c.setsFName2);
        EXPECT_EQ(w.fname2, QString::fromUtf8(c.expectedFName2));
    }
    // A given name brings its sex along.
    const lookup::WriteBack v = lookup::WriteBackFor("EditVName", {"Maria", "Marie", "", "f"}, "Anna Mar", 6, "", "");
    EXPECT_EQ(v.text, "Anna Maria");
    EXPECT_TRUE(v.setSex);
    EXPECT_EQ(v.sex, "f");
    // The cause of death is written into the kept original text; with an and-list the blank
    // delimits as well.
    const lookup::WriteBack tu =
        lookup::WriteBackFor("EditTodesUrs", {"Typhus", "Typhus", "", ""}, "Ruhr und Typh", 11, "Ruhr und Typh", "");
    EXPECT_EQ(tu.text, "Ruhr und Typhus");
    // Abbreviation fields and memos: letters, digits and hyphens make a word, all else delimits.
    const lookup::WriteBack sig = lookup::WriteBackFor("EditSignatur", {"", "", "r-k", ""}, "ev;r", 4, "", "");
    EXPECT_EQ(sig.text, "ev;r-k");
    // Grid columns.
    EXPECT_EQ(lookup::GridWriteBackFor("Art", {"", "", "OO", ""}, "x", 0, "").text, "OO");
    EXPECT_FALSE(lookup::GridWriteBackFor("Terr", {"", "", "BY", ""}, "x", 0, "").writes);
    EXPECT_EQ(lookup::GridWriteBackFor("Lebensph", {"Schmied", "", "", ""}, "", 9, "Bauer u. Schm").text,
              "Bauer u. Schmied");
    // Other targets take nothing.
    EXPECT_FALSE(lookup::WriteBackFor("EditGebOrt", meier, "Ulm", 0, "", "").writes);
}

TEST_F(LookupTest, NewEntriesByTableKind) {
    auto occupations = makeTable(state().LookupDir, familydb::tables::Berufe, familydb::berufeDef(), {});
    EXPECT_EQ(lookup::AddNewEntry(*occupations, "Schmied", ""), lookup::NewEntryResult::ArtMissing);
    EXPECT_EQ(occupations->recordCount(), 0);
    EXPECT_EQ(lookup::AddNewEntry(*occupations, " Schmied ", "B"), lookup::NewEntryResult::Inserted);
    EXPECT_EQ(occupations->value(f::Vorzug).toString(), "Schmied");
    EXPECT_EQ(occupations->value(f::Status).toString(), "xx");
    EXPECT_EQ(occupations->value(f::Art).toString(), "B");
    // The same key again cannot be stored; the table is back in browse state.
    EXPECT_EQ(lookup::AddNewEntry(*occupations, "Schmied", "B"), lookup::NewEntryResult::NotStored);
    EXPECT_EQ(occupations->state(), db::TableState::Browse);

    auto abbreviations = makeTable(state().LookupDir, familydb::tables::Abkuerz, familydb::abkuerzDef(), {});
    EXPECT_EQ(lookup::AddNewEntry(*abbreviations, "rk", ""), lookup::NewEntryResult::Inserted);
    EXPECT_EQ(abbreviations->value(f::Bedeutung).toString(), "xx");
    EXPECT_EQ(lookup::AddNewEntry(*abbreviations, "  ", ""), lookup::NewEntryResult::Empty);
}

TEST_F(LookupTest, ReloadTakeOverChecksTheTableAndCopiesByPosition) {
    auto given = givenNames({{"Maria", "Maria", "f", "xx"}});
    auto reload = makeTable(state().DatabaseDir, familydb::tables::VNamenNL, familydb::vNamenDef(),
                            {{"Maria", "Marie", "f", "", "aus der Liste"}, {"Paul", "Paul", "m"}});
    auto family = names({});
    // A given-name reload table does not feed the family names.
    EXPECT_EQ(lookup::TakeOverReloadEntry(*family, *reload, ""), lookup::TakeOverResult::WrongTable);
    EXPECT_EQ(family->recordCount(), 0);
    // Present: the entry is overwritten; the status comes from the caller.
    ASSERT_EQ(lookup::TakeOverReloadEntry(*given, *reload, ""), lookup::TakeOverResult::Stored);
    EXPECT_EQ(given->recordCount(), 1);
    EXPECT_EQ(given->value(f::Vorzug).toString(), "Marie");
    EXPECT_EQ(given->value(f::Status).toString(), "");
    EXPECT_EQ(given->value(f::Memo).toString(), "aus der Liste");
    // Absent: inserted.
    reload->next();
    ASSERT_EQ(lookup::TakeOverReloadEntry(*given, *reload, "NL"), lookup::TakeOverResult::Stored);
    EXPECT_EQ(given->recordCount(), 2);
    EXPECT_EQ(given->value(f::Status).toString(), "NL");
}

TEST_F(LookupTest, AddAbbreviationDropsALeadingPointAndKeepsExisting) {
    auto t = makeTable(state().DatabaseDir, familydb::tables::AbkuerzNL, familydb::abkuerzDef(), {{"OO", "verheiratet"}});
    lookup::AddAbbreviation(*t, ".PAT", ".Pate");
    lookup::AddAbbreviation(*t, "OO", "anders");
    lookup::AddAbbreviation(*t, "", "leer");
    EXPECT_EQ(t->recordCount(), 2);
    ASSERT_TRUE(t->locate(f::Abk, {"PAT"}));
    EXPECT_EQ(t->value(f::Bedeutung).toString(), "Pate");
    ASSERT_TRUE(t->locate(f::Abk, {"OO"}));
    EXPECT_EQ(t->value(f::Bedeutung).toString(), "verheiratet");
}
