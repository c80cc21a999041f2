// The abbreviation check over a small places table: valid and wrong country codes,
// country-territory pairs with uncovered countries, postcodes without digits, the limit of
// listed errors, missing and invalid list files and an error file that cannot be written.
#include "places/abbrevcheck.h"

#include "common/charsets.h"
#include "familydb/schema.h"
#include "placesfixture.h"
#include "reloadfixture.h"
#include "support/testpaths.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace places;
using placestest::makeOrte;
using placestest::PlaceRow;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Lets expected texts with umlauts be written as plain narrow literals. The parentheses matter: u8
// placed directly before a quote is the literal prefix of the language, not this function.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Tab-separated rows with the code in the first column. The tests below treat D, A and CH as valid
// country codes.
const char* kCountryList = "D\tDeutschland\tEuropa\nA\tÖsterreich\tEuropa\nCH\tSchweiz\tEuropa\n";
// Here the territory comes first and its country second, so the row "BY, D" covers the pair shown
// as "D - BY". D and A are the countries with rows; CH has none, which makes it the uncovered
// country of the pair test.
const char* kTerritoryList =
    "BY\tD\tBayern\nSN\tD\tSachsen\nNOE\tA\tNiederösterreich\nWIE\tA\tWien\n";

// A file that cannot be opened gives the single line "<missing>", so a comparison fails with a
// readable text. Tests that index into the result assert its size first.
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    // The files are UTF-8 for the programs that open them.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The result has to be stored as a QString: decode() returns a lazy object, and the bytes are
    // converted only on this assignment. With auto, hasError() in the next line would be asked
    // before anything was decoded.
    const QString text = utf8.decode(f.readAll());
    EXPECT_FALSE(utf8.hasError()) << path.toStdString();
    QStringList lines = text.split(u'\n');
    // A closing newline leaves one empty part after the split. Just that one is dropped, so
    // further blank lines at the end still count, and an empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each test gets its own folder tree, writes the list file it needs, puts a table into setup and
// runs FokoAbkCheck. What the check does outwardly is then read back from three records: user for
// messages, statusTexts for progress and opened for the files it wanted to show.
class AbbreviationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The closing slash is needed because the paths below are joined by plain concatenation.
        root = dir.path() + u'/';
        QDir().mkpath(root + QStringLiteral("AF_Daten"));
        QDir().mkpath(root + QStringLiteral("DB"));
        setup.listFolder = root + QStringLiteral("AF_Daten/");
        setup.databaseDir = root + QStringLiteral("DB/");
        // Unlike the other two folders this one is not made here; tests that read lists from it
        // depend on it coming into being during the check.
        setup.generatedDir = root + QStringLiteral("Auto_gen/");
        // A fixed date keeps the second header line of the error file the same on every day the
        // tests run.
        setup.today = QStringLiteral("14.12.2026");
        // Both callbacks write into the fixture, so setup must not be used after the fixture is
        // gone. Files are noted by path instead of being started in a program.
        setup.showStatus = [this](const QString& s) { statusTexts << s; };
        setup.openFile = [this](const QString& p) { opened << p; };
    }

    void writeList(const QString& name, const char* content) {
        QFile f(setup.listFolder + name);
        // A failed assertion leaves this helper but not the calling test, which would then go on
        // without its list.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte order mark in front makes the reader prove that it skips it. Left in place it
        // would stick to the first code, and "D", the first row of kCountryList, would no longer
        // be found.
        f.write(QByteArray("\xEF\xBB\xBF") + QByteArray(content));
    }

    // The folder is read at the time of the call, so a test that changes setup.databaseDir gets
    // the new path from here on. For "Nat" the name is Fehler_Orte.db_Nat.txt.
    QString errorPath(const char* field) const {
        return setup.databaseDir + QStringLiteral("Fehler_Orte.db_") + QString::fromLatin1(field) +
               QStringLiteral(".txt");
    }
    QString generated(const char* name) const { return setup.generatedDir + QString::fromLatin1(name); }

    QTemporaryDir dir;
    QString root;
    // Tests put in a bare pointer to a table they own locally, so that table must live until the
    // last check of the test has returned.
    AbbreviationCheckSetup setup;
    QStringList statusTexts;
    QStringList opened;
    // As a member it outlives the InteractionGuard that each test body creates on it.
    testsupport::ScriptedInteraction user;
};

TEST_F(AbbreviationCheckTest, AllCountryCodesValid) {
    writeList(kCountryListFile, kCountryList);
    // Of the six columns the fourth is the postcode, the fifth the country code and the sixth the
    // territory; a shorter row leaves the rest out.
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "D"},
                                      {"Wien", "", "", "", "A"},
                                      {"Lindenau", "", "", "", "D"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    // The ones digit of the tag chooses the field: 0 is Nat, 1 is Terr and 2 is PLZ. A tens digit
    // of 1 chooses the reload table instead of orte.
    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);

    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.errorCount, 0);
    // In these tests kind 1 carries the report of success and kind 2 the warnings.
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("FOKO-Abkürzungstest Nat in Orte.db OK")});
    EXPECT_TRUE(user.messages(2).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(errorPath("Nat")));
    EXPECT_EQ(r.codeListFile, generated("Kuerzel_Orte.db_Nat.txt"));
    // Three records hold two different codes, so D is listed once. The order is that of the codes:
    // by place name Lindenau would come first and put D before A.
    EXPECT_THAT(readLines(r.codeListFile),
                ElementsAre(u8("Es kommen folgende 2 Nat-Kürzel vor:"), QStringLiteral("  "),
                            QStringLiteral("A"), QStringLiteral("D")));
    EXPECT_EQ(opened, QStringList{r.codeListFile});
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_EQ(statusTexts.first(), u8("Überprüfung Nat"));
}

TEST_F(AbbreviationCheckTest, CountryCodesCompareWithCase) {
    writeList(kCountryListFile, kCountryList);
    // The list knows "D" but not "d", so a comparison that ignored case would find one error here
    // instead of two.
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "d"}, {"Dorf", "", "", "", ""}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);

    // A lower-case code and an empty one are both wrong.
    EXPECT_EQ(r.errorCount, 2);
    EXPECT_THAT(r.wrongValues, UnorderedElementsAre(QString(), QStringLiteral("d")));
    EXPECT_EQ(user.messages(2),
              QStringList{QStringLiteral("2 Bezeichnungsfehler, siehe Datei\r\n\r\n") + errorPath("Nat")});
    const QStringList lines = readLines(errorPath("Nat"));
    // Three header lines and two errors are the least that the indexes below need. The empty code
    // of Dorf leaves two spaces behind the colon in its line.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], u8("FOKO-Abkürzungstest-Test führte zu folgenden Meldungen:"));
    EXPECT_EQ(lines[1], QStringLiteral("OrteTabelle: Orte.db  Feld \"Nat\"  Datum: 14.12.2026"));
    EXPECT_EQ(lines[2], QString());
    // The records come in the order of the table's index (Ort;Zusatz).
    EXPECT_EQ(lines[3], QStringLiteral("1.) Dorf:  in Nat nicht korrekt"));
    EXPECT_EQ(lines[4], QStringLiteral("2.) Musterstadt: d in Nat nicht korrekt"));
}

TEST_F(AbbreviationCheckTest, TerritoryPairsOfUncoveredCountriesAreListedNotReported) {
    writeList(kTerritoryListFile, kTerritoryList);
    // Only Wien is an error: A has rows in the list and XX is not among them. CH has no rows, so
    // its pair is merely uncovered. An empty half also makes a pair uncovered, even where D or BY
    // on the other side is known.
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "D", "BY"},
                                      {"Dorf", "", "", "", "D", ""},
                                      {"Wien", "", "", "", "A", "XX"},
                                      {"Zürich", "", "", "", "CH", "ZH"},
                                      {"Nirgends", "", "", "", "", "BY"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(1, setup);

    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.wrongValues, QStringList{QStringLiteral("A - XX")});
    EXPECT_THAT(r.uncoveredPairs, UnorderedElementsAre(QStringLiteral("D - (leer)"), QStringLiteral("CH - ZH"),
                                                       QStringLiteral("(leer) - BY")));
    EXPECT_THAT(r.occurringValues,
                UnorderedElementsAre(QStringLiteral("D - BY"), QStringLiteral("D - (leer)"), QStringLiteral("A - XX"),
                                     QStringLiteral("CH - ZH"), QStringLiteral("(leer) - BY")));
    // The whole file is compared: two header lines and a blank, the numbered errors, a blank, then
    // the number of different wrong values and the values themselves.
    EXPECT_THAT(readLines(errorPath("Terr")),
                ElementsAre(u8("FOKO-Abkürzungstest-Test führte zu folgenden Meldungen:"),
                            QStringLiteral("OrteTabelle: Orte.db  Feld \"Terr\"  Datum: 14.12.2026"), QString(),
                            QStringLiteral("1.) Wien: A - XX in Terr nicht korrekt"), QString(),
                            QStringLiteral("1 nicht korrekte Bezeichnungen wurden festgestellt: "),
                            QStringLiteral("A - XX")));

    const QStringList codes = readLines(generated("Kuerzel_Orte.db_Terr.txt"));
    // Seven lines are the title, a line of two spaces and the five pairs.
    ASSERT_EQ(codes.size(), 7);
    EXPECT_EQ(codes[0], u8("Es kommen folgende 5 Terr-Kürzel vor:"));
    // Skipping the two leading lines leaves the values, which must stand in the file in the same
    // order as in the result; the matcher above left that order open.
    EXPECT_EQ(codes.mid(2), r.occurringValues);
    const QStringList pairs = readLines(generated("Kuerzel2_Orte.db_Terr.txt"));
    ASSERT_EQ(pairs.size(), 5);
    EXPECT_EQ(pairs[0], u8("Die folgenden 3 Bezeichnungen sind in der Abkürzungsvorlage nicht enthalten:"));
    EXPECT_EQ(pairs[1], QStringLiteral("  "));
    EXPECT_EQ(pairs.mid(2), r.uncoveredPairs);
    // The order counts too: errors first, then the codes that occur, then the uncovered pairs.
    EXPECT_EQ(opened, (QStringList{errorPath("Terr"), generated("Kuerzel_Orte.db_Terr.txt"),
                                   generated("Kuerzel2_Orte.db_Terr.txt")}));
}

TEST_F(AbbreviationCheckTest, PostcodesNeedADigitUnlessEmpty) {
    writeList(kTerritoryListFile, kTerritoryList);
    // "D-1" passes because of its single digit and the empty postcode passes as not given, while
    // "w" and ".-" have text without a digit.
    auto orte = makeOrte(dir.path(), {{"Altdorf", "", "", "w"},
                                      {"Bdorf", "", "", ""},
                                      {"Cdorf", "", "", "12345"},
                                      {"Ddorf", "", "", "D-1"},
                                      {"Edorf", "", "", ".-"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(2, setup);

    EXPECT_EQ(r.errorCount, 2);
    EXPECT_THAT(r.wrongValues, UnorderedElementsAre(QStringLiteral("w"), QStringLiteral(".-")));
    // Postcodes get no list of occurring values, so the error file is the one file opened.
    EXPECT_TRUE(r.codeListFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated("Kuerzel_Orte.db_PLZ.txt")));
    EXPECT_EQ(opened, QStringList{errorPath("PLZ")});
}

TEST_F(AbbreviationCheckTest, ListsTheFirst250ErrorsAndCountsAll) {
    writeList(kCountryListFile, kCountryList);
    auto orte = makeOrte(dir.path(), {});
    orte->startTransaction();
    for (int i = 1; i <= 300; ++i) {
        orte->append();
        // Padding to three digits makes the order by name equal to the order of the numbers.
        // Unpadded, Ort10 would sort before Ort2, and the fixed line positions below would not
        // hold.
        orte->setValue("Ort", QStringLiteral("Ort%1").arg(i, 3, 10, QLatin1Char('0')));
        orte->setValue("Nat", QStringLiteral("X"));
        orte->post();
    }
    orte->commit();
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);

    EXPECT_EQ(r.errorCount, 300);
    // Wrong values are collected without repetition, so 300 errors with the same code leave one
    // entry.
    EXPECT_EQ(r.wrongValues, QStringList{QStringLiteral("X")});
    EXPECT_EQ(user.messages(2),
              QStringList{QStringLiteral("300 Bezeichnungsfehler, siehe Datei\r\n\r\n") + errorPath("Nat")});
    const QStringList lines = readLines(errorPath("Nat"));
    // After 3 header lines and 250 errors come the total, a blank, the count of different values
    // and the one value, 257 lines in all. Error number n stands at index n + 2, so number 250 is
    // at 252.
    ASSERT_EQ(lines.size(), 3 + 250 + 4);
    EXPECT_EQ(lines[3], QStringLiteral("1.) Ort001: X in Nat nicht korrekt"));
    EXPECT_EQ(lines[252], QStringLiteral("250.) Ort250: X in Nat nicht korrekt"));
    EXPECT_EQ(lines[253], QStringLiteral("[...] insgesamt 300 Fehler"));
    EXPECT_EQ(lines[254], QString());
    EXPECT_EQ(lines[255], QStringLiteral("1 nicht korrekte Bezeichnungen wurden festgestellt: "));
    EXPECT_EQ(lines[256], QStringLiteral("X"));
}

TEST_F(AbbreviationCheckTest, MissingListFileChecksNothing) {
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "D"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);

    EXPECT_FALSE(r.ran);
    // Two warnings in this order: the reader names the missing path, then the check says that it
    // cannot use the list.
    EXPECT_EQ(user.messages(2),
              (QStringList{QStringLiteral("Datei\r\n") + setup.listFolder + kCountryListFile +
                               QStringLiteral("\r\nexistiert nicht!"),
                           u8("Abkürzungsdatei FOKOAbkStaat.txt nicht vorhanden oder ungültig.")}));
    EXPECT_TRUE(user.messages(1).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated("Kuerzel_Orte.db_Nat.txt")));
}

TEST_F(AbbreviationCheckTest, TooLongCountryCodeInTerritoryListStopsTheCheck) {
    // The second column holds the country, here with five letters. This one row is enough to
    // refuse the whole list, so the valid pair in the table is not looked at.
    writeList(kTerritoryListFile, "BY\tDEUTS\tBayern\n");
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "D", "BY"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(1, setup);

    EXPECT_FALSE(r.ran);
    EXPECT_EQ(user.messages(2),
              (QStringList{u8("DEUTS ist keine gültige Staaten-Abkürzung.\r\n\r\nDie Überpüfung kann nicht "
                              "durchgeführt werden."),
                           u8("Abkürzungsdatei FOKOAbkTerr.txt nicht vorhanden oder ungültig.")}));
}

TEST_F(AbbreviationCheckTest, ErrorFileThatCannotBeCreatedIsNoSuccess) {
    writeList(kCountryListFile, kCountryList);
    auto orte = makeOrte(dir.path(), {{"Musterstadt", "", "", "", "X"}});
    setup.orte = orte.get();
    // This folder is not created, so writing the error file must fail. errorPath() follows the
    // change, which is why the first warning can be compared with it below.
    setup.databaseDir = root + QStringLiteral("gibt/es/nicht/");
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);

    EXPECT_EQ(r.errorCount, 1);
    // The error is still counted, but an empty path tells the caller that there is no file to
    // show.
    EXPECT_TRUE(r.errorFile.isEmpty());
    EXPECT_TRUE(user.messages(1).isEmpty());
    const QStringList warnings = user.messages(2);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(errorPath("Nat")));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("1 Bezeichnungsfehler")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("konnte nicht geschrieben werden")));
}

// A wrong value of a place with umlauts: the error file is UTF-8, made new and moved into
// place (an older file of the same name is replaced whole); without a database folder nothing
// is written, least of all into the folder the program was started from.
TEST_F(AbbreviationCheckTest, ErrorFileIsUtf8InTheDatabaseFolderOnly) {
    writeList(kCountryListFile, kCountryList);
    auto orte = makeOrte(dir.path(), {{"Überlingen", "", "", "", "Ö"}, {"Wien", "", "", "", "A"}});
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);
    {
        // The old content is longer than the new report, so overwriting without truncating would
        // leave a tail of x. The inner block closes the file before the check replaces it.
        QFile older(errorPath("Nat"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(QByteArray(4000, 'x'));
    }
    const AbbreviationCheckResult r = FokoAbkCheck(0, setup);
    ASSERT_EQ(r.errorFile, errorPath("Nat"));
    QFile file(r.errorFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("xxxx"));
    // Raw bytes are searched here, so the encoding itself is tested and not just a text that was
    // decoded again.
    EXPECT_TRUE(bytes.contains(u8("1.) Überlingen: Ö in Nat nicht korrekt").toUtf8())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(u8("FOKO-Abkürzungstest-Test").toUtf8()));
    // Nothing else may remain in the folder, such as a temporary file from the replacement.
    EXPECT_EQ(QDir(setup.databaseDir).entryList(QDir::Files), QStringList{QStringLiteral("Fehler_Orte.db_Nat.txt")});

    // No database folder: a message, and no file in the working folder.
    const QString work = root + QStringLiteral("Start/");
    QDir().mkpath(work);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    // Puts the working folder back even when an assertion leaves the test early; the setting is
    // global to the process and would otherwise reach later tests.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    // With an empty folder the joined name becomes a relative path, which would land in the
    // working folder. That is why an empty folder was made current before.
    setup.databaseDir.clear();
    // Forgets the messages of the first run, so that the count at the end belongs to the second
    // alone.
    user.clearCalls();
    const AbbreviationCheckResult none = FokoAbkCheck(0, setup);
    EXPECT_TRUE(none.errorFile.isEmpty());
    EXPECT_TRUE(QDir(work).entryList(QDir::Files).isEmpty()) << QDir(work).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_EQ(user.messages(2).size(), 1);
}

TEST_F(AbbreviationCheckTest, TableKeepsItsRecordAndControls) {
    writeList(kCountryListFile, kCountryList);
    auto orte = makeOrte(dir.path(), {{"Altdorf", "", "", "", "D"}, {"Wien", "", "", "", "A"}, {"Zell", "", "", "", "Q"}});
    // The table stands on Wien under an index that differs from the name order in which errors are
    // listed. The check has to restore both. Zell with its unknown code Q takes the run through
    // error handling as well.
    orte->setIndexFieldNames(QStringLiteral("Nat"));
    ASSERT_TRUE(orte->findKey({QStringLiteral("A")}));
    setup.orte = orte.get();
    testsupport::InteractionGuard guard(user);

    FokoAbkCheck(0, setup);

    EXPECT_EQ(orte->value("Ort").toString(), QStringLiteral("Wien"));
    EXPECT_EQ(orte->indexFieldNames(), QStringLiteral("Nat"));
    EXPECT_FALSE(orte->controlsDisabled());
}

TEST_F(AbbreviationCheckTest, ReloadTableByTensDigit) {
    writeList(kCountryListFile, kCountryList);
    // The code Q would be an error, so a count of 0 shows that the reload table was read and not
    // this one.
    auto orte = makeOrte(dir.path(), {{"Altdorf", "", "", "", "Q"}});
    auto reload = placestest::makePlacesTable(dir.path(), QStringLiteral("Deutschland.db"),
                                              familydb::reloadPlacesDef(),
                                              {{"Musterstadt", "", "", "", "D"}, {"Wien", "", "", "", "A"}});
    setup.orte = orte.get();
    setup.reload = reload.get();
    testsupport::InteractionGuard guard(user);

    const AbbreviationCheckResult r = FokoAbkCheck(10, setup);

    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("FOKO-Abkürzungstest Nat in Deutschland.db OK")});
    EXPECT_EQ(r.codeListFile, generated("Kuerzel_Deutschland.db_Nat.txt"));
}

TEST(ContainsDigit, AnyDigit) {
    EXPECT_TRUE(ContainsDigit(QStringLiteral("D-1")));
    EXPECT_TRUE(ContainsDigit(QStringLiteral("0")));
    EXPECT_FALSE(ContainsDigit(QStringLiteral("w")));
    EXPECT_FALSE(ContainsDigit(QString()));
}

}  // namespace

// The shipped lists know every code of real places: the 289 German places of the test data
// (Nat "D", Terr the federal state) pass the country and territory checks without an error.
TEST_F(AbbreviationCheckTest, ShippedListsAcceptTheCodesOfRealPlaces) {
    // Replaces the small lists of the fixture with the shipped ones; orte stays unset because both
    // tags read the reload table.
    setup.listFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Daten/");
    auto reload = placestest::makeGermanReloadTable(dir.path());
    setup.reload = reload.get();
    testsupport::InteractionGuard guard(user);
    for (int tag : {10, 11}) {
        SCOPED_TRACE(tag);
        const AbbreviationCheckResult r = FokoAbkCheck(tag, setup);
        EXPECT_TRUE(r.ran);
        EXPECT_EQ(r.errorCount, 0) << r.wrongValues.join(u' ').toStdString();
        // Uncovered pairs do not count as errors, so a country without rows in the list would go
        // unnoticed if errorCount alone were tested.
        EXPECT_TRUE(r.uncoveredPairs.isEmpty()) << r.uncoveredPairs.join(u' ').toStdString();
    }
    EXPECT_TRUE(user.messages(2).isEmpty()) << user.messages(2).join(u'\n').toStdString();
}
