// Registration of place strings by a run of an import or check: the run status and its
// result digits, the copy from the reload table, completion of present places, the count of
// new places, the status stamps, and the rules of every write to the places table.
#include "places/placeregistry.h"

#include "places/placestring.h"

#include "placesfixture.h"
#include "reloadfixture.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_placeregistry_test {

namespace {

using namespace places;
namespace f = fields::orte;

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(StatusStamp, DigitOfYearMonthCharacterAndDay) {
    EXPECT_EQ(MakeStatusStamp(QDate(2027, 3, 5)), QStringLiteral("7305"));
    EXPECT_EQ(MakeStatusStamp(QDate(2029, 10, 1)), QStringLiteral("9A01"));
    EXPECT_EQ(MakeStatusStamp(QDate(2026, 12, 24)), QStringLiteral("6C24"));
    EXPECT_EQ(MakeStatusStamp(QDate(2030, 11, 30)), QStringLiteral("0B30"));
}

TEST(RunStatus, AdvancesItsLastCharacterAndNeverOutgrowsTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "b"},      {"a", "b"},       {"ab", "ac"},   {"az", "aza"}, {"a9", "a9a"},
        {"a/", "a0"},   {"a`", "aa"},     {"a8", "a9"},   {"Z", "Za"},
        // Four characters are the most: the result digit must still fit into Status.
        {"abcd", "abce"}, {"abcz", "b"}, {"abc9", "b"}, {"abcdef", "abce"},
    };
    for (const auto& [last, next] : cases) {
        const QString r = NextRunStatus(QString::fromLatin1(last));
        EXPECT_EQ(r, QString::fromLatin1(next)) << "after \"" << last << '"';
        EXPECT_LE(r.size(), kRunStatusWidth);
    }
}

class PlaceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        orte = placestest::makeOrte(dir.path(), {
            {"Musterstadt", "Lindenau", ",", "", "", ""},
            {"Beispielheim", "", "", "", "D", ""},
        });
        InstallPlacesTableRules(*orte, [this] { return busy; });
        reload = placestest::makeGermanReloadTable(dir.path());
    }

    // The record (ort, zusatz) as "PLZ|Nat|Terr|Status|Tz", or "-" when absent.
    QString recordOf(const QString& ort, const QString& zusatz) {
        orte->setIndexFieldNames(f::PrimaryOrder);
        if (!orte->findKey({ort, zusatz}))
            return QStringLiteral("-");
        QStringList parts;
        for (QLatin1String name : {f::PLZ, f::Nat, f::Terr, f::Status, f::Tz})
            parts << orte->value(name).toString();
        return parts.join(u'|');
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Table> orte;
    std::unique_ptr<db::Table> reload;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    bool busy = false;
};

TEST_F(PlaceRegistryTest, RunOverImportedPlaceStrings) {
    PlaceRegistry reg(*orte, reload.get());
    reg.BeginNewPlaceCount(QString());
    EXPECT_EQ(reg.runStatus(), QStringLiteral("b"));

    struct Step {
        const char* text;
        const char* uncertainty;
        const char* cleaned;
    };
    const Step steps[] = {
        {"Erlangen", "", "Erlangen"},                  // once in the reload table: b1
        {"Neustadt", "", "Neustadt"},                  // several: b2
        {"Musterhausen #7", "", "Musterhausen #7"},    // unknown: b3
        {"Hamburg-Altona", "", "Hamburg-Altona"},      // a part once: b4
        {"Frankfurt-Höchst (?)", "?", "Frankfurt-Höchst"},  // a part several times: b5
        {"Musterstadt (?)", "?", "Musterstadt"},       // present with an addition: nothing
        {"Erlangen", "", "Erlangen"},                  // present now: nothing
        {"", "", ""},
        {"bei Musterstadt", "", "bei Musterstadt"},    // no place name: nothing
    };
    for (const Step& s : steps) {
        const RegisteredPlace r = reg.RegisterPlaceString(u8(s.text), QString(), 0);
        EXPECT_EQ(r.uncertainty, u8(s.uncertainty)) << s.text;
        EXPECT_EQ(r.cleaned, u8(s.cleaned)) << s.text;
    }

    // Copies from the reload table carry its postcode, codes, id and coordinates.
    EXPECT_EQ(recordOf(QStringLiteral("Erlangen"), {}), QStringLiteral("91052|D|BY|b1|"));
    orte->findKey({QStringLiteral("Erlangen"), QString()});
    EXPECT_EQ(orte->value(f::FokoId).toString(), FokoId(QStringLiteral("Erlangen"), 49.5897, 11.0040));
    EXPECT_EQ(orte->value(f::gBreite).toString(), QStringLiteral("49:35:23"));
    EXPECT_EQ(recordOf(QStringLiteral("Neustadt"), {}), QStringLiteral("|||b2|"));
    EXPECT_EQ(recordOf(QStringLiteral("Musterhausen"), {}), QStringLiteral("|||b3|"));
    EXPECT_EQ(recordOf(QStringLiteral("Hamburg-Altona"), {}), QStringLiteral("20095|D|HH|b4|"));
    EXPECT_EQ(recordOf(u8("Frankfurt-Höchst"), {}), QStringLiteral("|||b5|"));
    EXPECT_EQ(recordOf(QStringLiteral("Musterstadt"), {}), QStringLiteral("-"));
    EXPECT_EQ(reg.newPlaceCount(), 5);

    EXPECT_EQ(reg.ReportNewPlaces(false), std::optional<QString>(QStringLiteral("b")));
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("5 neue Ortseinträge\r\n\r\nStatus = b")});
    EXPECT_TRUE(user.messages(2).isEmpty());

    // The next run advances from the status written back.
    reg.BeginNewPlaceCount(QStringLiteral("b"));
    EXPECT_EQ(reg.runStatus(), QStringLiteral("c"));
}

TEST_F(PlaceRegistryTest, EnsureAnswersWhetherTheReloadTableKnewThePlace) {
    PlaceRegistry reg(*orte, reload.get());
    reg.BeginNewPlaceCount(QStringLiteral("x"));
    EXPECT_TRUE(reg.EnsurePlaceEntry(u8("Würzburg"), {}, {}, {}, {}));
    EXPECT_FALSE(reg.EnsurePlaceEntry(QStringLiteral("Nirgendwo"), {}, {}, {}, QStringLiteral("D")));
    EXPECT_EQ(recordOf(QStringLiteral("Nirgendwo"), {}), QStringLiteral("|D||y3|"));
    EXPECT_FALSE(reg.EnsurePlaceEntry(QString(), {}, {}, {}, {}));
    // Present under the name with any addition.
    EXPECT_TRUE(reg.EnsurePlaceEntry(QStringLiteral("Musterstadt"), {}, {}, {}, {}));
    // A postcode picks among the records of one name.
    EXPECT_TRUE(reg.EnsurePlaceEntry(QStringLiteral("Beispielheim"), {}, {}, {}, {}));
    EXPECT_EQ(reg.newPlaceCount(), 2);
    // Without a reload table every new place is unknown.
    PlaceRegistry alone(*orte, nullptr);
    alone.BeginNewPlaceCount(QStringLiteral("k"));
    EXPECT_FALSE(alone.EnsurePlaceEntry(QStringLiteral("Erfurt"), {}, {}, {}, {}));
    EXPECT_EQ(recordOf(QStringLiteral("Erfurt"), {}), QStringLiteral("|||l3|"));
}

TEST_F(PlaceRegistryTest, StoringWithPostcodeAndCompletingPresentPlaces) {
    PlaceRegistry reg(*orte, reload.get());
    reg.BeginNewPlaceCount(QStringLiteral("a"));
    reg.StorePlaceString(QStringLiteral("D 12345 Musterdorf"));
    EXPECT_EQ(recordOf(QStringLiteral("Musterdorf"), {}), QStringLiteral("12345|D||plz|"));
    // Without a postcode the place is ensured like any other.
    reg.StorePlaceString(QStringLiteral("Erlangen"));
    EXPECT_EQ(recordOf(QStringLiteral("Erlangen"), {}), QStringLiteral("91052|D|BY|b1|"));

    // Completion fills empty fields only and keeps the status.
    reg.AngabeSpeichern(QStringLiteral("Musterdorf"), {}, {}, QStringLiteral("99999"), QStringLiteral("A"),
                        QStringLiteral("BY"), QStringLiteral("zz"));
    EXPECT_EQ(recordOf(QStringLiteral("Musterdorf"), {}), QStringLiteral("12345|D|BY|plz|"));

    // Mode 1 stores as given with the run status, mode 2 only cleans the text.
    reg.RegisterPlaceString(QStringLiteral("Neustadt, Irgendwo"), QString(), 1);
    EXPECT_EQ(recordOf(QStringLiteral("Neustadt"), QStringLiteral("Irgendwo")), QStringLiteral("|||b|,"));
    const int before = orte->recordCount();
    EXPECT_EQ(reg.RegisterPlaceString(QStringLiteral("Ganzneu?"), QString(), 2).cleaned, QStringLiteral("Ganzneu"));
    EXPECT_EQ(orte->recordCount(), before);
    // A prefix found apart from the place gives its postcode.
    reg.RegisterPlaceString(QStringLiteral("Musterweiler"), QStringLiteral("D-54321"), 1);
    EXPECT_EQ(recordOf(QStringLiteral("Musterweiler"), {}), QStringLiteral("54321|D||b|"));
}

TEST_F(PlaceRegistryTest, ExistenceOfPlaceStrings) {
    PlaceRegistry reg(*orte, reload.get());
    reg.AngabeSpeichern(QStringLiteral("Musterdorf"), {}, {}, QStringLiteral("12345"), QStringLiteral("D"), {}, {});
    EXPECT_TRUE(reg.PlaceStringExists(QString()));
    EXPECT_TRUE(reg.PlaceStringExists(QStringLiteral("Musterdorf")));
    EXPECT_TRUE(reg.PlaceStringExists(QStringLiteral("D 12345 Musterdorf")));
    EXPECT_FALSE(reg.PlaceStringExists(QStringLiteral("D 12399 Musterdorf")));
    EXPECT_TRUE(reg.PlaceStringExists(QStringLiteral("Musterstadt, Lindenau")));
    EXPECT_FALSE(reg.PlaceStringExists(QStringLiteral("Musterstadt, Oberdorf")));
    EXPECT_FALSE(reg.PlaceStringExists(QStringLiteral("#")));
}

TEST_F(PlaceRegistryTest, RunWithoutNewPlaces) {
    PlaceRegistry reg(*orte, reload.get());
    reg.BeginNewPlaceCount(QStringLiteral("ab"));
    EXPECT_EQ(reg.runStatus(), QStringLiteral("ac"));
    reg.RegisterPlaceString(QStringLiteral("Musterstadt"), QString(), 0);
    EXPECT_EQ(reg.ReportNewPlaces(false), std::nullopt);
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_EQ(reg.ReportNewPlaces(true), std::nullopt);
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("keine neuen Ortseinträge")});
}

TEST_F(PlaceRegistryTest, OverlongPartsAreCutToTheFieldWidthsAndFoundAgain) {
    PlaceRegistry reg(*orte, reload.get());
    QStringList cuts;
    reg.onCut = [&cuts](const QString& field, const QString& text, int width) {
        cuts << field + u'=' + text + u'/' + QString::number(width);
    };
    reg.BeginNewPlaceCount(QString());
    const QString longName = QString(40, u'N');
    const QString longAddition = QStringLiteral("Landkreis ") + QString(35, u'Z');
    const QString text = longName + QStringLiteral(", ") + longAddition;
    for (int i = 0; i < 3; ++i)
        reg.RegisterPlaceString(text, QString(), 0);
    EXPECT_EQ(reg.newPlaceCount(), 1);
    // Each cut is told once with the whole text, however often the place comes again.
    EXPECT_EQ(cuts, (QStringList{QStringLiteral("Ort=") + longName + QStringLiteral("/30"),
                                 QStringLiteral("Zusatz=") + longAddition + QStringLiteral("/30")}));

    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'\n').toStdString();
    EXPECT_NE(recordOf(longName.left(30), longAddition.left(30)), QStringLiteral("-"));

    // Bad input: nothing stored, nothing reported.
    for (const QString& bad : {QString(), QStringLiteral("#"), QStringLiteral("   "), QString(200, u'x'),
                               QStringLiteral("(?)")})
        reg.RegisterPlaceString(bad, QString(), 0);
    // 200 characters of a capital name are stored cut, once.
    reg.RegisterPlaceString(QStringLiteral("X") + QString(199, u'y'), QString(), 0);
    reg.RegisterPlaceString(QStringLiteral("X") + QString(199, u'y'), QString(), 0);
    EXPECT_EQ(reg.newPlaceCount(), 2);
    // A separator past position 99 does not split.
    const QString late = QStringLiteral("Y") + QString(120, u'y') + QStringLiteral(", Zusatz");
    const ParsedPlace p = ParsePlaceString(late);
    EXPECT_TRUE(p.Zusatz.isEmpty());
    EXPECT_TRUE(user.messages().isEmpty());
    // The 200 characters were told once; a place that fits is told nothing.
    ASSERT_EQ(cuts.size(), 3);
    EXPECT_TRUE(cuts[2].startsWith(QStringLiteral("Ort=X")));
    reg.RegisterPlaceString(u8("Świnoujście, Województwo zachodniopomorskie"), QString(), 1);
    EXPECT_EQ(cuts.size(), 3);
    EXPECT_NE(recordOf(u8("Świnoujście"), u8("Województwo zachodniopomorskie")), QStringLiteral("-"));
}

TEST_F(PlaceRegistryTest, WriteRulesAndPostFailures) {
    // An addition without separator gets "/"; coordinates are written in degree form.
    orte->append();
    orte->setValue(f::Ort, QStringLiteral("Musterau"));
    orte->setValue(f::Zusatz, QStringLiteral("Inn"));
    orte->setValue(f::gLaenge, QStringLiteral("12,5"));
    orte->setValue(f::gBreite, QStringLiteral("48:7"));
    ASSERT_TRUE(PostPlaceRecord(*orte, false));
    EXPECT_EQ(recordOf(QStringLiteral("Musterau"), QStringLiteral("Inn")), QStringLiteral("||||/"));
    EXPECT_EQ(orte->value(f::gLaenge).toString(), QStringLiteral("12:30:00"));
    EXPECT_EQ(orte->value(f::gBreite).toString(), QStringLiteral("48:07:00"));

    // A key that exists: cancelled with a warning naming the record.
    orte->append();
    orte->setValue(f::Ort, QStringLiteral("Musterau"));
    orte->setValue(f::Zusatz, QStringLiteral("Inn"));
    EXPECT_FALSE(PostPlaceRecord(*orte, false));
    EXPECT_EQ(orte->state(), db::TableState::Browse);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabelle Orte.db:\r\nDatensatz\r\nMusterau / Inn\r\nbereits vorhanden")});
    // While bulk work runs, no message.
    orte->append();
    orte->setValue(f::Ort, QStringLiteral("Musterau"));
    orte->setValue(f::Zusatz, QStringLiteral("Inn"));
    EXPECT_FALSE(PostPlaceRecord(*orte, true));
    EXPECT_EQ(user.messages(2).size(), 1);
    // A missing required name is another engine error.
    orte->append();
    EXPECT_FALSE(PostPlaceRecord(*orte, false));
    EXPECT_EQ(user.messages(2).value(1), QStringLiteral("Tabelle Orte.db:\r\nFehler beim Abspeichern des Datensatzes"));
}

}  // namespace

}  // namespace unit_placeregistry_test
