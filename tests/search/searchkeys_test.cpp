// Search keys and the quick finder's search over a small family: a key's index is built on
// its first use only and then reused; own keys are checked against the declared fields of
// the person table before anything reaches the table; saved keys come back after the
// indexes are lost; typing finds the nearest person whatever the case of its letters, the
// candidate list stays within its bounds and completion fills in the found surname.
#include "search/quickfinder.h"
#include "search/searchkeys.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "settings/inifile.h"
#include "support/headlessdb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

class SearchKeyTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        QList<QVariantMap> rows;
        const auto person = [&](int pn, const QString& fname, const QString& vname, const QString& geb,
                                const QString& ort) {
            rows << QVariantMap{{f::PN, pn},         {f::Vater, 0},      {f::Mutter, 0}, {f::Geschl, "m"},
                                {f::FName, fname},  {f::VName, vname}, {f::GebDat, geb}, {f::GebOrt, ort}};
        };
        person(1, QStringLiteral("Meyer"), QStringLiteral("Anna"), "1850.03.01", QStringLiteral("Köln"));
        person(2, QStringLiteral("Meyer"), QStringLiteral("Karl"), "1852.05.02", QStringLiteral("Bonn"));
        person(3, QStringLiteral("Meier"), QStringLiteral("Hans"), "1840.01.01", QStringLiteral("Köln"));
        person(4, QStringLiteral("D'Angelo"), QStringLiteral("Maria"), "1900.01.01", QStringLiteral("Rom"));
        person(5, QStringLiteral("Ölberg"), QStringLiteral("Eva"), "1880.01.01", QStringLiteral("Trier"));
        person(6, QStringLiteral("Olbrich"), QStringLiteral("Otto"), "1881.01.01", QStringLiteral("Trier"));
        person(7, QStringLiteral("Zander"), QStringLiteral("Zoe"), "1700.01.01", QStringLiteral("Aachen"));
        person(8, QStringLiteral("Bauer"), QStringLiteral("Grete"), "1830.01.01", QStringLiteral("Bonn"));
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
        ASSERT_TRUE(openDatabase());
        openOwnTable();
    }
    void TearDown() override {
        persons.close();
        HeadlessDbTest::TearDown();
    }
    void openOwnTable() {
        persons.close();
        persons.setDatabaseName(state().DatabaseDir);
        persons.setTableName(t::Ahnen);
        persons.open();
    }
    int indexCount(const QString& fields) const {
        int n = 0;
        for (const db::IndexDef& ix : persons.indexDefs())
            n += ix.fields.compare(fields, Qt::CaseInsensitive) == 0;
        return n;
    }
    FinderResult find(const QString& text, const QString& completion = {}, FinderOptions options = {}) {
        return FinderSearch(persons, text, completion, options);
    }
    db::Table persons;
};

// Each standard key: its first use builds its index under its name and says so, a later
// use switches to it without a second index, also from another table object after reopen.
TEST_F(SearchKeyTest, StandardKeyBuildsItsIndexOnceAndReusesIt) {
    struct Case {
        int key;
        const char* fields;
        const char* index;
    };
    const Case cases[] = {{1, "FName;VName;GebDat", "InxFNVNGD"},
                          {5, "GebOrt;GebDat;FName", "InxGOGDFN"},
                          {20, "BestOrt;BestDat;FName", "InxBOBDFN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QStringList shown;
        const KeyStatus status = [&](const QString& s) { shown << s; };
        ASSERT_EQ(indexCount(c.fields), 0);
        EXPECT_EQ(UseStandardSearchKey(persons, c.key, status), c.key + 2);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Index wird erstellt"), QString()}));
        ASSERT_EQ(indexCount(c.fields), 1);
        EXPECT_TRUE(persons.definition().findIndexByName(QString::fromLatin1(c.index)));
        EXPECT_EQ(persons.indexFieldNames(), QString::fromLatin1(c.fields));

        persons.setIndexName(QString());
        openOwnTable();
        shown.clear();
        EXPECT_EQ(ActivateSearchKeyIndex(persons, QString::fromLatin1(c.fields), status), KeyActivation::Switched);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(ActivateSearchKeyIndex(persons, QString::fromLatin1(c.fields), status), KeyActivation::Unchanged);
        EXPECT_EQ(indexCount(c.fields), 1);
    }
    EXPECT_EQ(UseStandardSearchKey(persons, 0), 0);
    EXPECT_EQ(UseStandardSearchKey(persons, 21), 0);
}

TEST_F(SearchKeyTest, IndexNamesKeepDigitsAndCapitals) {
    EXPECT_EQ(SearchKeyIndexName(QStringLiteral("FName;VName;GebDat")), QStringLiteral("InxFNVNGD"));
    EXPECT_EQ(SearchKeyIndexName(QStringLiteral("GebOrt;GebDat;FName")), QStringLiteral("InxGOGDFN"));
    EXPECT_EQ(SearchKeyIndexName(QStringLiteral("FName2;Ölfeld")), QStringLiteral("InxFN2Ö"));
    ASSERT_EQ(StandardSearchKeys().size(), StandardSearchKeyCount);
    ASSERT_EQ(SearchKeyCaptions().size(), StandardSearchKeyCount + 3);
    for (const QString& key : StandardSearchKeys())
        EXPECT_TRUE(IsValidOwnKey(persons.definition(), key)) << key.toStdString();
}

// Own keys are refused before the table is touched, with a message the user can act on.
TEST_F(SearchKeyTest, OwnKeyRules) {
    struct Case {
        const char* list;
        bool valid;
        const char* message;  // part of the refusal
    };
    const Case cases[] = {
        {"GebOrt;VName;FName", true, ""},
        {"FName", true, ""},
        {"FName;VName;GebDat;GebOrt;SterDat;SterOrt", false, "Maximale Felderzahl bereits erreicht!"},
        {"FName;Spitzname", false, "Spitzname"},
        {"FName;VName2", false, "Buchstaben"},
        {"PN;FName", false, "PN"},
        {"fname;VName", false, "fname"},
        {"FName;Vater", false, "Vater"},
        {"FName;GD", false, "GD"},
        {"", false, "leer"},
        {"FName;VName); DROP TABLE x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QString why;
        EXPECT_EQ(IsValidOwnKey(persons.definition(), QString::fromUtf8(c.list), &why), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.message))) << why.toStdString();
            const int before = int(persons.indexDefs().size());
            QString refused;
            EXPECT_EQ(ActivateSearchKeyIndex(persons, QString::fromUtf8(c.list), {}, &refused),
                      QString::fromUtf8(c.list).isEmpty() ? KeyActivation::Unchanged : KeyActivation::Refused);
            EXPECT_EQ(persons.indexDefs().size(), before);
        }
    }
}

// An own key of three fields orders the search: typing the place finds its persons.
TEST_F(SearchKeyTest, OwnKeyOfThreeFieldsSearches) {
    ASSERT_EQ(ActivateSearchKeyIndex(persons, QStringLiteral("GebOrt;VName;FName")), KeyActivation::Built);
    const FinderResult r = find(QStringLiteral("köln, h"));
    ASSERT_GE(r.selected, 0);
    EXPECT_EQ(r.pns[r.selected], 3);
    EXPECT_EQ(r.completion, QStringLiteral("Köln, Hans"));
    EXPECT_TRUE(OwnKeys(persons).contains(QStringLiteral("GebOrt;VName;FName")));
}

// Saved keys come back after the indexes were lost and after a reopen; the table is left
// on its primary order. A file written with other letter case of the keys reads the same.
TEST_F(SearchKeyTest, SavedKeysSurviveLostIndexesAndReopen) {
    const QStringList keys{QStringLiteral("GebOrt;VName;FName"), QStringLiteral("VName;FName"),
                           QStringLiteral("FName;VName;GebDat")};
    for (const QString& k : keys)
        ActivateSearchKeyIndex(persons, k);
    QString why;
    ASSERT_TRUE(SaveSearchKeys(persons, state().DatabaseDir, &why)) << why.toStdString();
    settings::IniFile saved(FinderIniPath(state().DatabaseDir));
    EXPECT_EQ(saved.readInteger(QStringLiteral("Index"), QStringLiteral("Anz"), 0), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(saved.readString(QStringLiteral("Index"), QStringLiteral("Inx") + QString::number(i + 1), {}), keys[i]);

    persons.setIndexName(QString());
    for (const db::IndexDef& ix : persons.indexDefs())
        if (!ix.isPrimary())
            persons.deleteIndex(ix.name);
    openOwnTable();
    ASSERT_TRUE(OwnKeys(persons).isEmpty());

    EXPECT_EQ(RestoreSearchKeys(persons, state().DatabaseDir), 3);
    EXPECT_EQ(OwnKeys(persons), keys);
    EXPECT_TRUE(persons.indexFieldNames().isEmpty());
    EXPECT_TRUE(persons.indexName().isEmpty());

    // The same file in lower case, with an entry that names a missing field.
    QFile file(FinderIniPath(state().DatabaseDir));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[index]\r\nanz=2\r\ninx1=VName;GebOrt\r\ninx2=FName;Fehlfeld\r\n");
    file.close();
    EXPECT_EQ(RestoreSearchKeys(persons, state().DatabaseDir), 1);
    EXPECT_EQ(indexCount(QStringLiteral("VName;GebOrt")), 1);
    EXPECT_EQ(indexCount(QStringLiteral("FName;Fehlfeld")), 0);
}

// Typing: nearest entry without regard to case, umlauts and apostrophes included.
TEST_F(SearchKeyTest, FinderFindsTheNearestPersonWhateverTheCase) {
    UseStandardSearchKey(persons, 1);
    struct Case {
        const char* text;
        int pn;
    };
    const Case cases[] = {{"meyer", 1},      {"MEYER, K", 2}, {"Mey", 1},   {"d'ang", 4}, {"D'ANGELO", 4},
                          {"ölb", 5},        {"ÖLBERG", 5},   {"Meier", 3}, {"Olbr", 6},  {"Meyer, Karl, 1852", 2},
                          {"Meyer, Anna, 1850.03.01, mehr, noch mehr", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FinderResult r = find(QString::fromUtf8(c.text));
        ASSERT_GE(r.selected, 0);
        EXPECT_EQ(r.pns[r.selected], c.pn);
        EXPECT_EQ(LinePersonNumber(r.lines[r.selected]), c.pn);
    }
}

// "Mey" and two blanks: the found surname and ", "; the given name likewise after it. The
// last field of a key is never completed, so a one-field key offers nothing.
TEST_F(SearchKeyTest, TwoBlanksCompleteTheTypedFields) {
    UseStandardSearchKey(persons, 1);
    FinderResult r = find(QStringLiteral("Mey"));
    EXPECT_EQ(r.completion, QStringLiteral("Meyer"));
    r = find(QStringLiteral("Mey  "), r.completion);
    EXPECT_EQ(r.newText, QStringLiteral("Meyer, "));
    r = find(r.newText + QStringLiteral("ka"));
    EXPECT_EQ(r.completion, QStringLiteral("Meyer, Karl"));
    EXPECT_EQ(find(QStringLiteral("Meyer, ka  "), r.completion).newText, QStringLiteral("Meyer, Karl, "));

    ActivateSearchKeyIndex(persons, QStringLiteral("VName"));
    r = find(QStringLiteral("Ot"));
    EXPECT_TRUE(r.completion.isEmpty());
    r = find(QStringLiteral("Ot  "), r.completion);
    EXPECT_TRUE(r.newText.isEmpty());
    ASSERT_GE(r.selected, 0);
    EXPECT_EQ(r.pns[r.selected], 6);
}

// The candidate line: names, years, places and the hidden person number.
TEST_F(SearchKeyTest, CandidateLineShowsTheKeysEvents) {
    UseStandardSearchKey(persons, 1);
    FinderOptions options;
    options.kekuleText = [](int pn) { return pn == 2 ? QStringLiteral("12/3") : QString(); };
    FinderResult r = find(QStringLiteral("Meyer, Karl"), {}, options);
    ASSERT_GE(r.selected, 0);
    EXPECT_EQ(r.lines[r.selected], QStringLiteral("Meyer, Karl *1852  &Bonn +  §") + QString(23, QLatin1Char(' ')) +
                                       QStringLiteral("{2} #12/3"));
    // As the lists show it: no person number, no column markers, the Kekule number in brackets.
    EXPECT_EQ(ShownCandidateLine(r.lines[r.selected]), QStringLiteral("Meyer, Karl *1852   Bonn +      [12/3]"));
    const std::pair<const char*, const char*> shown[] = {
        {"Öhler, Jürgen *1901  &Köln +1970  &Bonn   {7} #", "Öhler, Jürgen *1901   Köln +1970   Bonn"},
        {"", ""},
        {"Zander, Eva {5} #3#4", "Zander, Eva   [4]"},
    };
    for (const auto& [line, expected] : shown)
        EXPECT_EQ(ShownCandidateLine(QString::fromUtf8(line)), QString::fromUtf8(expected)) << line;
    // A key led by a field that is no name, place or date shows that field first.
    const FinderDisplayFields d = SetDisplayFields(QStringLiteral("Geschl;FName;TaufOrt"));
    EXPECT_EQ(d.extra, QStringList{QStringLiteral("Geschl")});
    EXPECT_EQ(d.firstPlace, f::TaufOrt);
    EXPECT_EQ(d.secondDate, f::SterDat);

    options.kekuleOnly = true;
    r = find(QStringLiteral("A"), {}, options);
    EXPECT_EQ(r.pns, QList<int>{2});
}

TEST_F(SearchKeyTest, BadInputIsHarmless) {
    UseStandardSearchKey(persons, 1);
    const QString longText(1000, QLatin1Char('x'));
    FinderResult r = find(longText);
    EXPECT_FALSE(r.lines.isEmpty());
    // Beyond every surname: the last person (Zander) is the hit.
    EXPECT_EQ(r.pns[r.selected], 7);
    r = find(QStringLiteral("'; DROP TABLE Ahnen; --"));
    EXPECT_FALSE(r.lines.isEmpty());
    r = find(QStringLiteral(",,,,,"));
    EXPECT_FALSE(r.lines.isEmpty());
    EXPECT_EQ(persons.recordCount(), 8);
    EXPECT_EQ(LinePersonNumber(QStringLiteral("Meyer, Anna")), 0);
    EXPECT_EQ(LinePersonNumber(QStringLiteral("x {abc} #")), 0);

    // Without a key the finder shows nothing.
    persons.setIndexName(QString());
    EXPECT_TRUE(find(QStringLiteral("Mey")).lines.isEmpty());

    // An empty person table.
    persons.setIndexName(QString());
    for (persons.first(); !persons.isEmpty();)
        persons.deleteRecord();
    UseStandardSearchKey(persons, 3);
    r = find(QStringLiteral("Mey"));
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(r.selected, -1);
    EXPECT_TRUE(find(longText).lines.isEmpty());
}

// The list starts two records before the hit, grows past its length while the first key
// field repeats, never past four times its length.
TEST_F(SearchKeyTest, CandidateListIsBounded) {
    QList<QVariantMap> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantMap{{f::PN, 100 + i},  {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"},
                            {f::FName, "Schmidt"}, {f::VName, QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'))}};
    for (int i = 0; i < 70; ++i)
        rows << QVariantMap{{f::PN, 500 + i}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"},
                            {f::FName, "Huber"}, {f::VName, QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'))}};
    persons.close();
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
    ASSERT_TRUE(openDatabase());
    openOwnTable();
    UseStandardSearchKey(persons, 1);
    FinderOptions options;
    options.listLength = 64;
    FinderResult r = find(QStringLiteral("Huber"), {}, options);
    EXPECT_GT(r.lines.size(), 64);
    EXPECT_LE(r.lines.size(), 256);
    EXPECT_EQ(r.selected, 2);
    EXPECT_EQ(r.pns[r.selected], 500);
    r = find(QStringLiteral("Schmidt"), {}, options);
    EXPECT_EQ(r.lines.size(), 256);
    // The first record of the table selects the first line, the second the second.
    r = find(QStringLiteral("Bauer"), {}, options);
    EXPECT_EQ(r.selected, 0);
    r = find(QStringLiteral("D'"), {}, options);
    EXPECT_EQ(r.selected, 1);
}

}  // namespace
