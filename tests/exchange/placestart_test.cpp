// Places of every country reach the places table through a real import: a place text that
// begins with a capital of any script (or with a digit) is registered, one that begins in
// lower case ("bei Musterstadt") is kept in the person's field only, and an addition longer
// than its field is cut with a line in the message log.

#include "familydb/schema.h"
#include "importfixture.h"
#include "platform/db/query.h"
#include "platform/db/tablefile.h"
#include "support/testpaths.h"

#include <QFile>
#include <QRegularExpression>

#include <set>

namespace exchangetest::unit_placestart_test {
namespace {

namespace f = familydb::fields;


class PlaceStartImport : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
        // Places stored as the events name them: the mode in which the first character
        // decides what is a place.
        importOptions.OrtTabGroup = exchange::gedcom::PlaceMode::StoreDirectly;
    }
    // The places table as (Ort, Zusatz) pairs, read by SQL.
    std::set<std::pair<QString, QString>> places() const {
        db::Query q;
        q.setDatabaseName(state().LookupDir);
        q.setSql(QStringLiteral("SELECT Ort, Zusatz FROM \"Orte.db\""));
        q.open();
        std::set<std::pair<QString, QString>> out;
        for (; !q.eof(); q.next()) out.insert({q.asString(QStringLiteral("Ort")), q.asString(QStringLiteral("Zusatz"))});
        return out;
    }
};

TEST_F(PlaceStartImport, EveryCapitalStartsAPlaceAndLowerCaseDoesNot) {
    struct Case {
        const char* text;
        const char* ort;  // empty: not registered
        const char* zusatz;
    };
    const Case cases[] = {
        {"Łódź", "Łódź", ""},
        {"Česká Lípa", "Česká Lípa", ""},
        {"Šumperk", "Šumperk", ""},
        {"Žatec", "Žatec", ""},
        {"Świnoujście", "Świnoujście", ""},
        {"İstanbul", "İstanbul", ""},
        {"Œuilly", "Œuilly", ""},
        {"Москва", "Москва", ""},
        {"Θεσσαλονίκη", "Θεσσαλονίκη", ""},
        {"Ústí nad Labem", "Ústí nad Labem", ""},
        {"Écully", "Écully", ""},
        {"12345 Musterstadt", "Musterstadt", ""},
        {"Frankfurt/Main", "Frankfurt", "Main"},
        {"Au/Zusatz mit mehr als dreißig Zeichen", "Au", "Zusatz mit mehr als dreißig Ze"},
        {"bei Musterstadt", "", ""},
        {"под Москвой", "", ""},
        {"σε Αθήνα", "", ""},
        {"1870", "", ""},
    };
    QByteArray file = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
    std::set<std::pair<QString, QString>> expected;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        file += "0 @I" + QByteArray::number(n) + "@ INDI\n1 NAME Nummer" + QByteArray::number(n) +
                " /Ort/\n1 BIRT\n2 PLAC " + QByteArray(c.text) + "\n";
        if (*c.ort) expected.insert({QString::fromUtf8(c.ort), QString::fromUtf8(c.zusatz)});
    }
    file += "0 TRLR\n";
    ASSERT_TRUE(importBytes(file));
    EXPECT_EQ(places(), expected);
    // Every text stays in the person's field, registered or not.
    n = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(person(QStringLiteral("Nummer") + QString::number(++n)));
        EXPECT_EQ(field(f::GebOrt), QString::fromUtf8(c.text));
    }
    // The cut addition is named whole in the log.
    EXPECT_TRUE(logText().contains(QStringLiteral("Feld zu lang, auf 30 Zeichen gekürzt: Orte.db Zusatz = Zusatz mit mehr als dreißig Zeichen")))
        << logText().toStdString();
}

// A file by others that writes its places in Cyrillic, Greek and many Latin alphabets,
// each in capitals and in small letters. The places a capital begins are registered by
// their name (the text before the first comma, cut to the field), the others are not.
TEST_F(PlaceStartImport, RealFileOfManyScripts) {
    const QString path = testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/encoding/utf8-nobom-lf.ged");
    ASSERT_TRUE(importFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    std::set<QString> expected;
    int capitals = 0, small = 0;
    static const QRegularExpression plac(QStringLiteral("^2 PLAC (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = plac.globalMatch(text); it.hasNext();) {
        const QString value = it.next().captured(1).trimmed();
        if (value.at(0).isLower()) {
            ++small;
            continue;
        }
        capitals += value.at(0).isUpper() ? 1 : 0;
        // A "-" starts a place too: the name begins at its first letter.
        qsizetype from = 0;
        while (from < value.size() && !value.at(from).isLetter()) ++from;
        expected.insert(value.mid(from).section(u',', 0, 0).trimmed().left(30));
    }
    EXPECT_GE(capitals, 30);
    EXPECT_GE(small, 10);
    std::set<QString> names;
    for (const auto& [ort, zusatz] : places()) names.insert(ort);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(names.count(QString::fromUtf8("ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ")));
    EXPECT_TRUE(names.count(QString::fromUtf8("ǍČĎĚǦ")));
    EXPECT_TRUE(logText().contains(QString::fromUtf8("gekürzt: Orte.db Ort = АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")));
}

// Taking the file's places over at the end cuts an addition longer than the places table's
// field as well, and names it whole in the log.
TEST_F(PlaceStartImport, TakenOverPlaceNamesItsCutAddition) {
    importOptions.OrtTabGroup = exchange::gedcom::PlaceMode::TakeOver;
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Ort/\n1 BIRT\n"
                            "2 PLAC Au/Zusatz mit mehr als dreißig Zeichen\n0 TRLR\n"));
    EXPECT_TRUE(places().count({QStringLiteral("Au"), QStringLiteral("Zusatz mit mehr als dreißig Ze")}));
    EXPECT_TRUE(logText().contains(QStringLiteral("Feld zu lang, auf 30 Zeichen gekürzt: Orte.db Zusatz = Zusatz mit mehr als dreißig Zeichen")))
        << logText().toStdString();
}

}  // namespace
}  // namespace exchangetest::unit_placestart_test
