// Upkeep of lookup tables: merging, unused entries per kind, filters typed by the user, web
// addresses, phrases and the report services with their own cursor.

#include "lookupfixture.h"

#include "familydb/fields.h"
#include "lookup/lookupmaintenance.h"
#include "lookup/lookuptables.h"
#include "lookup/phrases.h"
#include "lookup/reportlookup.h"

#include <QFile>
#include <QUrl>

using namespace lookuptest;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Overwrites one stored field of person pn through a table object of its own. The ASSERT leaves
// this helper alone: with an unknown pn a failure is recorded and the field stays as it was, but
// the calling test runs on.
void setPersonField(const QString& folder, int pn, const QString& field, const QString& value) {
    db::Table a;
    a.setDatabaseName(folder);
    a.setTableName(t::Ahnen);
    a.open();
    ASSERT_TRUE(a.locate(f::PN, {pn}));
    a.edit();
    a.setValue(field, value);
    a.post();
}

}  // namespace

// ---- merging

class MergeTest : public LookupTest {
protected:
    // The base set-up comes first because givenNames() takes the lookup folder from state(). The
    // rows fill the columns from the left, so Paul, with three values, keeps an empty status and
    // memo.
    void SetUp() override {
        LookupTest::SetUp();
        target = givenNames({{"Anna", "Anna", "f", "xx", ""}, {"Maria", "Marie", "", "", "alt"}, {"Paul", "Paul", "m"}});
    }
    std::unique_ptr<db::Table> target;
};

TEST_F(MergeTest, CountsCheckedInsertedAndDiscrepancies) {
    // The returned table object is dropped at the end of this statement, so the merge finds just
    // the file and opens it for itself.
    makeTable(state().DatabaseDir, QStringLiteral("Fremd.db"), familydb::vNamenDef(),
              {
                  {"Anna", "Anna", "f", "NL", "neu"},     // found: memo filled, status never compared
                  {"Maria", "Marie", "f", "", "anders"},  // found: Art filled, memo differs
                  {"Paul", "Paul", "w"},                  // found: Art differs
                  {"Emil", "Emil", "m"},                  // inserted
                  {"Zoe", "Zoe", "f"},                    // inserted
              });
    const lookup::MergeResult r = lookup::MergeLookupTable(*target, state().DatabaseDir + "Fremd.db", state().DatabaseDir);
    EXPECT_EQ(r.status, lookup::MergeResult::Merged);
    // Examined counts the source rows whose key the target already has: Anna, Maria and Paul. Emil
    // and Zoe are counted as inserted instead, which gives 3 and 2 for five source rows.
    EXPECT_EQ(r.examined, 3);
    EXPECT_EQ(r.inserted, 2);
    // Filling an empty field is no discrepancy, so Anna's memo and Maria's Art do not count. What
    // remains is Maria's memo ("alt" against "anders") and Paul's Art ("m" against "w").
    EXPECT_EQ(r.discrepancies, 2);
    EXPECT_EQ(target->recordCount(), 5);
    ASSERT_TRUE(target->locate(f::Vorlage, {"Anna"}));
    EXPECT_EQ(target->value(f::Memo).toString(), "neu");
    EXPECT_EQ(target->value(f::Status).toString(), "xx");
    ASSERT_TRUE(target->locate(f::Vorlage, {"Maria"}));
    EXPECT_EQ(target->value(f::Art).toString(), "f");
    // Where both sides hold a value the target's own is kept; the source's "anders" goes no
    // further than the log entry.
    EXPECT_EQ(target->value(f::Memo).toString(), "alt");
    ASSERT_FALSE(r.logFile.isEmpty());
    QFile log(r.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Diskrepanz: ")) << text.toStdString();
    // A log entry names the key and, in brackets, the field that differs, so a reader can settle
    // the conflict by hand.
    EXPECT_TRUE(text.contains("Maria [Memo]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Paul [Art]")) << text.toStdString();
    EXPECT_EQ(lookup::MergeSummary("VNamen.db", r),
              "VNamen.db:\r\n\r\n3 Datensätze geprüft / geändert\r\n\r\n2 Datensätze eingefügt\r\n\r\n"
              "2 Diskrepanzen festgestellt");
}

TEST_F(MergeTest, BadSourcesMergeNothing) {
    // Fewer than three shared fields.
    db::TableDef two;
    two.add("Vorlage", db::FieldType::Alpha, 20);
    two.add("Vorzug", db::FieldType::Alpha, 20);
    // The table has three columns, but this name is unknown to the target. That leaves Vorlage and
    // Vorzug in common, one short of the three a merge asks for.
    two.add("Anderes", db::FieldType::Alpha, 20);
    makeTable(state().DatabaseDir, QStringLiteral("Zwei.db"), two, {{"Neu", "Neu", "x"}});
    EXPECT_EQ(lookup::MergeLookupTable(*target, state().DatabaseDir + "Zwei.db", state().DatabaseDir).status,
              lookup::MergeResult::TooFewSharedFields);
    // A file named like a table that is none.
    QFile fake(state().DatabaseDir + "Kaputt.db");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // The text starts with real column names and the file ends in ".db", so the refusal has to
    // come from the content. Closing the file afterwards puts the bytes on disk before the merge
    // reads it.
    fake.write("Vorlage;Vorzug\nNeu;Neu\n");
    fake.close();
    EXPECT_EQ(lookup::MergeLookupTable(*target, state().DatabaseDir + "Kaputt.db", state().DatabaseDir).status,
              lookup::MergeResult::NotATable);
    // A missing file gives the same status as a file that is no table; callers cannot tell the two
    // apart by it.
    EXPECT_EQ(lookup::MergeLookupTable(*target, state().DatabaseDir + "Fehlt.db", state().DatabaseDir).status,
              lookup::MergeResult::NotATable);
    EXPECT_EQ(target->recordCount(), 3);
    // Only ".db" in any case is offered for import.
    EXPECT_TRUE(lookup::IsImportableTableFile("/x/Namen.DB"));
    // The whole suffix has to match: ".dbf" begins with ".db" and is still refused.
    EXPECT_FALSE(lookup::IsImportableTableFile("/x/Namen.dbf"));
    EXPECT_FALSE(lookup::IsImportableTableFile("/x/Namen"));
}

TEST_F(LookupTest, OccupationsMergeByTheirKeyAloneWithoutRegardToCase) {
    auto occupations = makeTable(state().LookupDir, t::Berufe, familydb::berufeDef(), {{"Schmied", "Schmied", "B"}});
    // "schmied" differs from the stored key in case alone and must meet the existing row, while
    // "Bauer" has no counterpart and is inserted.
    makeTable(state().DatabaseDir, t::BerufeNL, familydb::berufeDef(), {{"schmied", "Hufschmied", "B"}, {"Bauer", "Bauer", "B"}});
    const lookup::MergeResult r = lookup::MergeLookupTable(*occupations, state().DatabaseDir + t::BerufeNL, state().DatabaseDir);
    EXPECT_EQ(r.examined, 1);
    EXPECT_EQ(r.inserted, 1);
    // The key is found without regard to case, but the field values are then compared exactly. So
    // "schmied" against "Schmied" counts as one difference and "Hufschmied" against "Schmied" as
    // the other.
    EXPECT_EQ(r.discrepancies, 2);  // Vorlage and Vorzug differ
}

// ---- unused entries

class UnusedTest : public LookupTest {
protected:
    // The order matters: the database must exist before persons are added, and setPersonField
    // needs the person's row to be there. The texts are chosen for the rules of the single kinds;
    // a change here shifts the expected lists of several tests below.
    void SetUp() override {
        LookupTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans Peter II"}, {2, 0, 0, "f", "Schulz", "Anna,Maria"}});
        setPersonField(state().DatabaseDir, 2, f::FName2, "Meyer, Schultze");
        setPersonField(state().DatabaseDir, 1, f::TodesUrs, "\"Typhus\", Ruhr (vermutlich)");
        setPersonField(state().DatabaseDir, 1, f::Signatur, "ev");
        setPersonField(state().DatabaseDir, 2, f::Forscher, "AB CD");
        // Behind the "$" stand a bare key, a key with a page reference and a web address. The key
        // of "KB2/S._12" ends at the slash, so KB2 is what counts as used.
        setPersonField(state().DatabaseDir, 1, f::Quellen, "$ KB1 KB2/S._12 http://x.de");
        // KB3 stands between slashes in the open part of the memo and counts. Geheim is written
        // the same way but lies inside the marked passage from "§/" to "/§", so it does not.
        setPersonField(state().DatabaseDir, 2, f::Memo, "siehe /KB3/ und §/ /Geheim/ /§");
    }
    // Collects with the default options and passes false for deletion, so the table keeps its rows
    // and the result is just a list.
    QStringList unused(int kind, std::unique_ptr<db::Table>& table) {
        return lookup::FindUnusedEntries(*table, lookup::CollectUsedEntries(*database, kind), false);
    }
};

TEST_F(UnusedTest, RulesPerKind) {
    struct Case {
        int kind;
        QString table;
        db::TableDef def;
        QList<Row> rows;
        QStringList expectedUnused;
    };
    // For family names an entry reads Vorlage/Vorzug. Meyer/Schulz is used because person 2 is
    // called Schulz and has Meyer in FName2; Schultze/Schulz is used in the same way. Meyer/Meier
    // is unused, since person 1 is called Meier but has no further name. For abbreviations the
    // field text "AB CD" yields two keys, AB and CD.
    const QList<Case> cases{
        // Family names: an entry whose preferred form differs counts only through FName2.
        {1, t::FNamen, familydb::fNamenDef(),
         {{"Meier", "Meier"}, {"Meyer", "Schulz"}, {"Meyer", "Meier"}, {"Schultze", "Schulz"}, {"Lang", "Lang"}},
         {"Meyer/Meier", "Lang/Lang"}},
        // Given names: commas are blanks, Roman numerals are no names.
        {2, t::VNamen, familydb::vNamenDef(), {{"Hans"}, {"Maria"}, {"II"}, {"Otto"}}, {"II", "Otto"}},
        // Causes of death: quotes removed, bracketed parts dropped.
        {3, t::TodesUrs, familydb::todesUrsDef(), {{"Typhus", "Typhus"}, {"Ruhr", "Ruhr"}, {"Pest", "Pest"}}, {"Pest"}},
        // Sources: keys of the reference field and the memo's tokens, not the marked passage.
        {5, t::Quellen, familydb::quellenDef(), {{"KB1"}, {"KB2"}, {"KB3"}, {"Geheim"}, {"KB9"}}, {"Geheim", "KB9"}},
        // Abbreviations: "Signatur", "VSig" and "Status" are always used.
        {6, t::Abkuerz, familydb::abkuerzDef(), {{"ev"}, {"AB"}, {"CD"}, {"Status"}, {"VSig"}, {"rk"}}, {"rk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Built by hand instead of with makeTable because rows without a third value get a filler
        // in Art.
        auto table = std::make_unique<db::Table>();
        table->setDatabaseName(state().LookupDir);
        table->setTableName(c.table);
        table->setDefinitionForCreate(c.def);
        table->createTable();
        table->open();
        for (const Row& r : c.rows) {
            table->append();
            for (int i = 0; i < r.size(); ++i)
                table->field(i).setValue(r.at(i));
            // The field is tested first because the definitions differ between kinds. A row that
            // brings three values of its own is left alone, so its third value is not overwritten.
            if (table->hasField(f::Art) && r.size() < 3)
                table->setValue(f::Art, QStringLiteral("u"));
            table->post();
        }
        QStringList got = unused(c.kind, table);
        QStringList want = c.expectedUnused;
        // The order of the result is not part of this check, so both lists are sorted before they
        // are compared.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
}

TEST_F(UnusedTest, SourcesCitedInTheContinuationOfTheSourcesFieldStay) {
    // Person 1's sources text runs on in its memo's marked passage; person 2 has no "$" and
    // its marked passage is no sources text.
    setPersonField(state().DatabaseDir, 1, f::Memo, "Hofbesitzer\r\n§/ KB4/S._3 KB5 /§\r\nsiehe /KB6/");
    auto sources = makeTable(state().LookupDir, t::Quellen, familydb::quellenDef(),
                             {{"KB1"}, {"KB4"}, {"KB5"}, {"KB6"}, {"Geheim"}, {"KB9"}});
    const QStringList used = lookup::CollectUsedEntries(*database, lookup::KindSources);
    // The used keys are collected in lower case, while the table and the persons' texts write
    // "KB1". KB1 and KB2 come from person 1's sources field, KB4 and KB5 from its continuation,
    // KB3 and KB6 from the open parts of the two memos.
    for (const char* key : {"kb1", "kb2", "kb3", "kb4", "kb5", "kb6"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(key))) << key;
    // With true the unused rows are deleted as well as listed: six sources less Geheim and KB9
    // leave four.
    QStringList removed = lookup::FindUnusedEntries(*sources, used, true);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{"Geheim", "KB9"}));
    EXPECT_EQ(sources->recordCount(), 4);
}

TEST_F(UnusedTest, ChildrenOfAMarriageMemoAndSourceFilesCountAsUsed) {
    // Children are the numbered items of the memo, parted by a line break or by " / ", and the
    // number may have two digits. "Kaspar Josef" gives two names. The line with Xaver has no
    // number, so he is no child. The second marriage has no man (PNM 0) and its children still
    // count.
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1},
                              {f::Memo, "1.) Kunigunde * 3.4.1850\r\n2.) Wendelin * 1852\r\nPate: Xaver"}},
                             {{f::PNM, 0}, {f::ENrM, 0}, {f::PNF, 2}, {f::ENrF, 2},
                              {f::Memo, "1.) Kaspar Josef * 1860 / 2.) Melchior\r\n10.) Balthasar * 1870"}}});
    // The reports' reader of source files, as the program installs it: B_DOC has entries 1
    // and 3, X_DOC one entry after more missing numbers than the scan accepts.
    QList<std::pair<QString, int>> asked;
    // Number 2 is left out of B_DOC so that a single gap must not end the reading: KB8 in entry 3
    // has to be found. In X_DOC the sole entry lies behind 34 missing numbers, so KB10 stays
    // unused.
    const QMap<QString, QMap<int, QString>> files{
        {"B_DOC", {{1, "(1) Taufregister $ KB7\\par "}, {3, "(3) {\\b Heiratsbuch} $ KB8\\par "}}},
        {"X_DOC", {{35, "(35) $ KB10\\par "}}},
    };
    lookup::UnusedOptions options;
    // Stands in for the reader and notes each request. An unknown file gives a default entry; a
    // known file with a missing number gives a success whose text says that the entry was not
    // found. The scan has to tell these two answers apart, as the request counts below show.
    options.readSourceFileEntry = [&](const QString& key, int n) {
        asked << std::pair{key, n};
        if (!files.contains(key))
            return lookup::SourceFileEntry{};
        return lookup::SourceFileEntry{
            true, files[key].value(n, QStringLiteral("{\\cf6 Eintrag %1 nicht gefunden}\\par ").arg(n))};
    };
    struct Case {
        const char* what;
        int kind;
        QString table;
        db::TableDef def;
        QList<Row> rows;
        bool fromMemo;
        QStringList expectedUnused;
    };
    const QList<Case> cases{
        {"children only in the database", 2, t::VNamen, familydb::vNamenDef(),
         {{"Hans"}, {"Kunigunde"}, {"Wendelin"}, {"Kaspar"}, {"Josef"}, {"Melchior"}, {"Balthasar"}, {"Xaver"}},
         false, {"Kunigunde", "Wendelin", "Kaspar", "Josef", "Melchior", "Balthasar", "Xaver"}},
        {"children from the marriage memo", 2, t::VNamen, familydb::vNamenDef(),
         {{"Hans"}, {"Kunigunde"}, {"Wendelin"}, {"Kaspar"}, {"Josef"}, {"Melchior"}, {"Balthasar"}, {"Xaver"}},
         true, {"Xaver"}},
        {"sources cited in the special source files", 5, t::Quellen, familydb::quellenDef(),
         {{"KB1"}, {"KB7"}, {"KB8"}, {"KB10"}, {"KB11"}}, false, {"KB10", "KB11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = makeTable(state().LookupDir, c.table, c.def, c.rows);
        // Both settings below are shared by the cases, so they are set afresh in each round;
        // otherwise the requests of an earlier case would be counted again.
        options.childrenFromMarriageMemo = c.fromMemo;
        asked.clear();
        const QStringList used = lookup::CollectUsedEntries(*database, c.kind, options);
        QStringList got = lookup::FindUnusedEntries(*table, used, true);
        QStringList want = c.expectedUnused;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
        EXPECT_EQ(table->recordCount(), c.rows.size() - want.size()) << "only the unused entries are deleted";
        // The first two cases create the same table in the same folder. Closing it and removing
        // the file lets the next round start from its own rows, untouched by the deletions of this
        // one.
        table->close();
        QFile::remove(table->filePath());
        if (c.kind == 5) {
            // Each file is read entry by entry until 33 numbers in a row are missing.
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("B_DOC"), 36}), 1);
            // The last entry found is 3, so the missing numbers run from 4 to 36, which makes 33,
            // and 37 is not asked for.
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("B_DOC"), 37}), 0);
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("V_DOC"), 1}), 1);
            // V_DOC is unknown to the reader, so one failed request ends it; the allowance of 33
            // numbers applies to files that exist.
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("V_DOC"), 2}), 0);
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("X_DOC"), 33}), 1);
            // Here the run of missing numbers starts at 1 and is used up at 33, before entry 35 is
            // reached.
            EXPECT_EQ(asked.count(std::pair{QStringLiteral("X_DOC"), 34}), 0);
        }
    }
}

TEST_F(UnusedTest, OccupationsFromLifePhasesAndDeletion) {
    db::Table phases;
    phases.setDatabaseName(state().DatabaseDir);
    phases.setTableName(t::LebPhasen);
    phases.open();
    phases.append();
    phases.setValue(f::PN, 1);
    // Both "und" and the comma part the text into items. Bauer and Schmied are taken as
    // occupations; "2 Kühe" is not, although the table has an entry with exactly these words.
    phases.setValue(f::Lebensph, QStringLiteral("Bauer und Schmied, 2 Kühe"));
    phases.post();
    auto occupations = makeTable(state().LookupDir, t::Berufe, familydb::berufeDef(),
                                 {{"Bauer", "Bauer", "B"}, {"Schmied", "Schmied", "B"}, {"2 Kühe", "", "B"}, {"Weber", "", "B"}});
    const QStringList used = lookup::CollectUsedEntries(*database, lookup::KindOccupations);
    const QStringList removed = lookup::FindUnusedEntries(*occupations, used, true);
    // Compared without sorting, unlike the tests above: the order of the list counts here because
    // the report prints it in the same order.
    EXPECT_EQ(removed, (QStringList{"2 Kühe", "Weber"}));
    EXPECT_EQ(occupations->recordCount(), 2);
    const QString report = lookup::WriteUnusedReport(state().DatabaseDir, occupations->filePath(), removed, true);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("2 gelöschte Einträge in ")) << text.toStdString();
    // Every entry stands on a line of its own that ends with CR LF, the last one included.
    EXPECT_TRUE(text.endsWith("2 Kühe\r\nWeber\r\n")) << text.toStdString();
    // A second report does not overwrite the first.
    EXPECT_NE(lookup::WriteUnusedReport(state().DatabaseDir, occupations->filePath(), removed, true), report);
}

// ---- filters typed by the user

TEST_F(LookupTest, UserFiltersAreBoundValuesNotSql) {
    auto t = names({{"O'Brien", "O'Brien"}, {"100%", "100%"}, {"Meier", "Meier"}});
    // A doubled quote inside the value stands for one quote, so the first filter looks for
    // O'Brien. A star at the end matches any continuation: "1*" finds "100%". In the last case the
    // doubled quotes make the OR part of the value, and no name equals it.
    struct Case {
        const char* filter;
        int expectedCount;
    } cases[] = {
        {"Vorlage = 'O''Brien'", 1},
        {"Vorlage = '100%'", 1},   // a percent sign is a plain character
        {"Vorlage = '1*'", 1},
        {"Vorlage = 'x'' OR ''1''=''1'", 0},  // the whole text is one value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t->setFilter(QString::fromUtf8(c.filter));
        t->setFiltered(true);
        EXPECT_EQ(t->recordCount(), c.expectedCount);
    }
    // A malformed expression raises and leaves the filter in force.
    t->setFilter("Vorlage = 'Meier'");
    // Filtering is still switched on from the loop above, so the count of 1 shows that the earlier
    // filter goes on working. The three texts fail in different ways: something follows the value,
    // the quote is left open, and there is no field name to begin with.
    for (const char* bad : {"Vorlage = 'x' OR 1=1; DROP TABLE x", "Vorlage = 'offen", "\"; --"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(t->setFilter(QString::fromUtf8(bad)), db::DbError);
        EXPECT_EQ(t->filter(), "Vorlage = 'Meier'");
        EXPECT_EQ(t->recordCount(), 1);
    }
}

// ---- web look-ups

TEST(LookupWeb, EveryValueIsPercentEncoded) {
    // Holds an umlaut, blanks and the characters that divide an address: slash, question mark,
    // equals sign, ampersand and hash. The slash has to become %2F, or ".." would stand as a path
    // step of its own.
    const QString name = QStringLiteral("Müller & Söhne/../x?y=1#z");
    const QString url = lookup::WebLookupUrl(lookup::WebService::Wikipedia, "https://de.wikipedia.org/", name);
    EXPECT_EQ(url, "https://de.wikipedia.org/wiki/M%C3%BCller%20%26%20S%C3%B6hne%2F..%2Fx%3Fy%3D1%23z");
    const QUrl parsed(url);
    // Reads the address back as a URL parser sees it: the host is unchanged, and the "?" and "#"
    // of the name have opened neither a query nor a fragment.
    EXPECT_EQ(parsed.host(), "de.wikipedia.org");
    EXPECT_FALSE(parsed.hasQuery());
    EXPECT_FALSE(parsed.hasFragment());
    const QString blo = lookup::WebLookupUrl(lookup::WebService::BLO, "https://portal.example", "a&b=c");
    EXPECT_TRUE(blo.endsWith("searchword=a%26b%3Dc"));
    // The distribution map takes the name's umlauts encoded twice; nothing in a name leaves
    // the address's path.
    EXPECT_EQ(lookup::DistributionMapUrl("https://karte.example/", " Groß "), "https://karte.example/gro%25C3%259F.html");
    // The name is put in lower case, "ü" becomes %C3%BC, and the second encoding turns each
    // percent sign into %25, which gives %25C3%25BC.
    EXPECT_EQ(lookup::DistributionMapUrl("https://karte.example/", "Müller"), "https://karte.example/m%25C3%25BCller.html");
    EXPECT_EQ(lookup::DistributionMapUrl("https://karte.example/", "../a?b#c d"),
              "https://karte.example/..%252Fa%253Fb%2523c%2520d.html");
    // Without a base address the result is empty, not a relative path; a base of blanks counts as
    // none.
    EXPECT_EQ(lookup::DistributionMapUrl(" ", "Meier"), "");
    EXPECT_TRUE(lookup::WebLookupUrl(lookup::WebService::HAB, "", "x").isEmpty());
    // Which services the button offers by kind.
    EXPECT_TRUE(lookup::WebServiceAvailable(lookup::WebService::HAB, 1));
    EXPECT_FALSE(lookup::WebServiceAvailable(lookup::WebService::HAB, 2));
    EXPECT_TRUE(lookup::WebServiceAvailable(lookup::WebService::TerlandWiki, 4));
    EXPECT_FALSE(lookup::WebServiceAvailable(lookup::WebService::GenWiki, 5));
}

// ---- phrases

TEST(Phrases, FragmentBeforeTheCaret) {
    // The caret is the number of characters before it, while start and end count from 1 and end
    // lies just behind the fragment. For "am 3. Tauf" with caret 10, T is character 7 and end is
    // 11. An empty fragment has start equal to end, as with caret 3 and start 4. In NonAlpha mode
    // a blank or a point ends the fragment, but the hyphen and colon of "-Ort:" belong to it.
    // "Über" shows that positions count characters, not UTF-8 bytes.
    struct Case {
        const char* text;
        int caret;
        lookup::PhraseBoundary mode;
        const char* fragment;
        int start;
    } cases[] = {
        {"am 3. Tauf", 10, lookup::PhraseBoundary::NonAlpha, "Tauf", 7},
        {"erste Zeile\nzweite Zei", 22, lookup::PhraseBoundary::Paragraph, "zweite Zei", 13},
        {"am ", 3, lookup::PhraseBoundary::NonAlpha, "", 4},
        {"Geb.-Ort:", 9, lookup::PhraseBoundary::NonAlpha, "-Ort:", 5},
        {"Taufe", 0, lookup::PhraseBoundary::NonAlpha, "", 1},
        {"Übergabe", 4, lookup::PhraseBoundary::NonAlpha, "Über", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const lookup::PhraseFragment fr = lookup::FindPhraseFragment(QString::fromUtf8(c.text), c.caret, c.mode);
        EXPECT_EQ(fr.text, QString::fromUtf8(c.fragment));
        EXPECT_EQ(fr.start, c.start);
        EXPECT_EQ(fr.end, c.caret + 1);
    }
    // The fragment is replaced by the phrase, the caret stands behind it.
    const QString text = QStringLiteral("Der Taufpa und");
    // Caret 10 lies behind "Taufpa", so the fragment runs from 5 to 11. The text before it has 4
    // characters and the phrase 12, which puts the new caret at 16.
    const lookup::PhraseFragment fr = lookup::FindPhraseFragment(text, 10, lookup::PhraseBoundary::NonAlpha);
    int caret = -1;
    EXPECT_EQ(lookup::ApplyPhrase(text, fr, "Taufpate war", &caret), "Der Taufpate war und");
    EXPECT_EQ(caret, 16);
}

TEST_F(LookupTest, PhraseTableNewPhrasesAndImport) {
    auto phrases = makeTable(state().DatabaseDir, t::Phrasen, familydb::phrasenDef(), {{"Taufpate war"}});
    EXPECT_TRUE(lookup::FindPhrase(*phrases, "Taufpate war"));
    // A beginning is no match, yet the failed search still moves the cursor, and the next line
    // relies on that position.
    EXPECT_FALSE(lookup::FindPhrase(*phrases, "Tauf"));
    EXPECT_EQ(phrases->value(f::Phrase).toString(), "Taufpate war");  // the nearest phrase
    EXPECT_FALSE(lookup::AddPhrase(*phrases, "Taufpate war"));
    EXPECT_FALSE(lookup::AddPhrase(*phrases, "   "));
    EXPECT_TRUE(lookup::AddPhrase(*phrases, " Zeuge war "));

    // One of the three phrases is already present, so three are read and two inserted. Together
    // with the first phrase and "Zeuge war" the table then holds four.
    makeTable(state().LookupDir, QStringLiteral("Andere.DB"), familydb::phrasenDef(),
              {{"Taufpate war"}, {"Trauzeuge war"}, {"begraben am"}});
    const lookup::PhraseImport r = lookup::ImportPhrases(*phrases, state().LookupDir + "Andere.DB");
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(phrases->recordCount(), 4);
    EXPECT_EQ(lookup::PhraseImportSummary(r),
              "Phrasen.db:\r\n\r\n3 Datensätze eingelesen\r\n\r\n2 Datensätze eingefügt");
    // Another kind of file imports nothing.
    QFile::copy(state().LookupDir + "Andere.DB", state().LookupDir + "Andere.dbf");
    // The content is the same table byte for byte, so the refusal rests on the file's name.
    EXPECT_FALSE(lookup::ImportPhrases(*phrases, state().LookupDir + "Andere.dbf").done);
    EXPECT_EQ(phrases->recordCount(), 4);
}

// ---- report services

TEST_F(LookupTest, ReportTextsOfSources) {
    makeTable(state().LookupDir, t::Quellen, familydb::quellenDef(),
              {{"KB1", "Kirchenbuch Ulm."},
               {"KB2", "Kirchenbuch Bern", "Taufen 1700-1750:\r\nzweite Zeile"},
               {"WEB", "Netz", "http://example.org/seite\r\nText"},
               {"KLAMMER", "Akte {A}\\3"},
               {"KB3", "Kirchenbuch Hamm", "Taufen /*nur intern*/ 1800"}});
    // Plays the table shown in a window: it is put on its last row here, and the end of the test
    // checks that the report service has not moved it.
    auto window = names({{"Meier", "Meier"}, {"Schulz", "Schulz"}});
    window->last();
    lookup::ReportLookup service(*database);
    ASSERT_TRUE(service.OpenSourceTable());
    // Moves off the first row so that a reopened table would show. The last row is WEB, although
    // KLAMMER and KB3 were added after it, because the rows follow the key.
    service.table().last();
    ASSERT_TRUE(service.OpenSourceTable());  // already open: nothing reopened, the position stays
    EXPECT_EQ(service.table().value(f::Abk).toString(), "WEB");
    struct Case {
        const char* key;
        bool full;
        const char* expected;
    } cases[] = {
        {"KB1", false, "Kirchenbuch Ulm"},  // no memo: the meaning without its point
        {"", false, ": {\\cf6  Quelle nicht definiert}"},
        {"XY", true, "XY: {\\cf6  Quelle nicht definiert}"},
        {"http://x.de", false, ""},
        // A key is data: its braces and backslashes stay text.
        {"A{B}\\", true, "A\\{B\\}\\\\: {\\cf6  Quelle nicht definiert}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(service.SourceTextForReport(QString::fromUtf8(c.key), c.full), QString::fromUtf8(c.expected));
    }
    // The meaning ignores the memo, which SourceTextForReport prefers for the same key. For an
    // unknown key both give the same note.
    EXPECT_EQ(service.SourceMeaning("KB2"), "Kirchenbuch Bern");
    EXPECT_EQ(service.SourceMeaning("XY"), "XY: {\\cf6  Quelle nicht definiert}");
    // Meanings are data: their braces and backslashes stay text in the RTF.
    EXPECT_EQ(service.SourceMeaning("KLAMMER"), "Akte \\{A\\}\\\\3");
    EXPECT_EQ(service.SourceTextForReport("KLAMMER", true), "Akte \\{A\\}\\\\3");
    // Not full: the first line only, without its colon.
    const QString first = service.SourceTextForReport("KB2", false);
    EXPECT_TRUE(first.contains("Taufen 1700-1750")) << first.toStdString();
    EXPECT_FALSE(first.contains("zweite")) << first.toStdString();
    EXPECT_FALSE(first.endsWith(":")) << first.toStdString();
    const QString whole = service.SourceTextForReport("KB2", true);
    EXPECT_TRUE(whole.contains("zweite Zeile")) << whole.toStdString();
    // A memo that opens with a web address gets the link mark, which the report's writer
    // turns into a link; without one the address stands as text, never with the raw mark.
    EXPECT_EQ(service.SourceTextForReport("WEB", false), "http://example.org/seite");
    // Set only now because the line above needs the service without it. The parameter is const and
    // replace() changes its string in place, hence the copy. The function stays installed for the
    // rest of the test.
    service.expandAttachments = [](const QString& memo) { return QString(memo).replace("~~", "[Link]"); };
    EXPECT_EQ(service.SourceTextForReport("WEB", false), "[Link]http://example.org/seite");
    // A confidential passage of the source's memo is printed only with "vertraul. Memotext".
    for (const bool secret : {false, true}) {
        SCOPED_TRACE(secret);
        // The service was made before this change, so it has to look the option up when a text is
        // asked for, not once at the start.
        options.set(lookup::options::mSecret, secret);
        const QString text = service.SourceTextForReport("KB3", true);
        EXPECT_TRUE(text.contains("Taufen")) << text.toStdString();
        EXPECT_TRUE(text.contains("1800")) << text.toStdString();
        // The text on both sides of the marked passage is there either way; the option decides
        // about the passage alone.
        EXPECT_EQ(text.contains("nur intern"), secret) << text.toStdString();
    }
    // The report's cursor is its own: the window's table stays where it was.
    EXPECT_EQ(window->value(f::Vorlage).toString(), "Schulz");
    // The name is checked besides the row, since a shared table object could have been pointed at
    // another file.
    EXPECT_EQ(window->tableName(), t::FNamen);
}
