// The place values of a GEDCOM import taken apart by the territory, state and district lists:
// the place field keeps every named part (the place's name and its addition), and the
// district, territory and state parts also give the codes of the place's entry in the
// import's place work table.
#include "exchange/gedcom/placedecompose.h"
#include "importfixture.h"

#include "familydb/paths.h"
#include "familydb/schema.h"
#include "platform/db/tablefile.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

TerritoryLists smallLists() {
    TerritoryLists l;
    l.addTerritory("Württemberg", "BW");
    l.addTerritory("Bayern", "BY");
    l.addState("Deutschland", "D");
    l.addState("Ungarn", "H");
    l.addState("", "F");  // a code without a name
    l.addDistrict("Mittelfranken", "BY");
    return l;
}

struct Case {
    const char* value;
    PlaceMode mode;
    const char* result;
    const char* ort;
    const char* zusatz;
    const char* terr;
    const char* nat;
    const char* plz;
};

TEST(DecomposePlace, SplitsOffDistrictTerritoryAndState) {
    const TerritoryLists lists = smallLists();
    const PlaceMode take = PlaceMode::TakeOver, direct = PlaceMode::StoreDirectly;
    const Case cases[] = {
        // Three commas, the state only as its code: the empty parts go, the code is kept.
        {"Stetten,,,F", take, "Stetten, F", "Stetten", "F", "", "F", ""},
        // Blanks and commas before a state name: no place part, the value from its first letter.
        {" , , Deutschland", take, "Deutschland", "Deutschland", "", "", "D", ""},
        // The second part inside the first is dropped; an unknown second part stays.
        {"Fürth, Fürth", take, "Fürth", "Fürth", "", "", "", ""},
        {"Fürth, Poppenreuth", take, "Fürth, Poppenreuth", "Fürth", "Poppenreuth", "", "", ""},
        // The places subsystem splits the name at its separator word ("a." for "an der").
        {"Stetten a.H., Württemberg", take, "Stetten a.H., Württemberg", "Stetten", "H., Württemberg", "BW", "", ""},
        // One territory: the district gives it; every part stays in the text.
        {"Ansbach, Mittelfranken, Bayern, Deutschland", take, "Ansbach, Mittelfranken, Bayern, Deutschland", "Ansbach",
         "Mittelfranken, Bayern, Deutschland", "BY", "D", ""},
        {"Czolnok, Ungarn", take, "Czolnok, Ungarn", "Czolnok", "Ungarn", "", "H", ""},
        {"Günzburg, BY", take, "Günzburg, BY", "Günzburg", "BY", "BY", "", ""},
        {"   ", take, "   ", "", "", "", "", ""},
        // Stored directly: country and postcode split off first and kept in the result.
        {"D-89312 Günzburg, Bayern", direct, "D-89312 Günzburg, Bayern", "Günzburg", "Bayern", "BY", "D", "89312"},
        // A value without a letter (a year put in the place) is kept, not emptied; it names
        // no place to register.
        {"0473", direct, "0473", "", "", "", "", "0473"},
        {"0473", take, "0473", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const DecomposedPlace d = DecomposePlace(QString::fromUtf8(c.value), c.mode, lists);
        EXPECT_EQ(d.result, QString::fromUtf8(c.result));
        EXPECT_EQ(d.ort, QString::fromUtf8(c.ort));
        EXPECT_EQ(d.zusatz, QString::fromUtf8(c.zusatz));
        EXPECT_EQ(d.terr, QString::fromUtf8(c.terr));
        EXPECT_EQ(d.nat, QString::fromUtf8(c.nat));
        EXPECT_EQ(d.plz, QString::fromUtf8(c.plz));
    }
}

// The shipped lists: the historic territories, the states in German and English, and the
// codes of the FOKO abbreviation lists.
TEST(DecomposePlace, ShippedListsKnowTheUsualNames) {
    if (Program().ProgramDir.isEmpty()) Program().ProgramDir = familydb::locateProgramDir();
    TerritoryLists lists;
    QStringList missing;
    lists.LoadTerritoryLists(&missing);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_EQ(lists.territoryOf("Württemberg"), "BW");
    EXPECT_EQ(lists.territoryOf("Baden"), "BW");
    EXPECT_EQ(lists.territoryOf("Niederösterreich"), "NOE");  // FOKOAbkTerr.txt
    EXPECT_EQ(lists.territoryOf("Oberbayern"), "BY");         // a district
    EXPECT_EQ(lists.stateOf("Ungarn"), "H");
    EXPECT_EQ(lists.stateOf("Hungary"), "H");
    EXPECT_EQ(lists.stateOf("DE"), "D");  // FOKOAbkStaat.txt: the ISO code as a name
    EXPECT_EQ(lists.stateOf("Stetten"), "");
}

// Places of other countries with the shipped lists: the codes of US states before "USA" are
// regions of the USA, not countries ("DE" is not Germany, "IN" not India, "TN" not Tunisia,
// "CA" not the French region); a code is a country only as the place's own last part.
TEST(DecomposePlace, AStateIsOnlyThePlacesLastPart) {
    if (Program().ProgramDir.isEmpty()) Program().ProgramDir = familydb::locateProgramDir();
    TerritoryLists lists;
    lists.LoadTerritoryLists();
    const PlaceMode take = PlaceMode::TakeOver;
    const Case cases[] = {
        {"Dyersburg, TN, USA", take, "Dyersburg, TN, USA", "Dyersburg", "TN, USA", "", "USA", ""},
        {"Wilmington, DE, USA", take, "Wilmington, DE, USA", "Wilmington", "DE, USA", "", "USA", ""},
        {"Indianapolis, Marion, IN, USA", take, "Indianapolis, Marion, IN, USA", "Indianapolis", "Marion, IN, USA", "",
         "USA", ""},
        {"Los Angeles, CA, United States", take, "Los Angeles, CA, United States", "Los Angeles", "CA, United States", "",
         "USA", ""},
        // A territory that lies in the place's state is still one.
        {"Colmar, Alsace, France", take, "Colmar, Alsace, France", "Colmar", "Alsace, France", "AL", "F", ""},
        {"Günzburg, Bayern, Deutschland", take, "Günzburg, Bayern, Deutschland", "Günzburg", "Bayern, Deutschland", "BY",
         "D", ""},
        // The last part itself may be a code.
        {"Berlin, DE", take, "Berlin, DE", "Berlin", "DE", "", "D", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const DecomposedPlace d = DecomposePlace(QString::fromUtf8(c.value), c.mode, lists);
        EXPECT_EQ(d.result, QString::fromUtf8(c.result));
        EXPECT_EQ(d.ort, QString::fromUtf8(c.ort));
        EXPECT_EQ(d.zusatz, QString::fromUtf8(c.zusatz));
        EXPECT_EQ(d.terr, QString::fromUtf8(c.terr));
        EXPECT_EQ(d.nat, QString::fromUtf8(c.nat));
    }
}

// In the import: the person's place field keeps the place text, each place is registered once, and
// with "Orte übernehmen" the entries reach the places table with their codes at the end.
TEST_F(ImportTest, PlacesAreDecomposedRegisteredOnceAndTakenOver) {
    importOptions.OrtTabGroup = PlaceMode::TakeOver;
    db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 BIRT\n2 PLAC Stetten a.H., Württemberg\n"
                            "3 MAP\n4 LATI N49.0833\n4 LONG E9.0667\n"
                            "1 DEAT\n2 PLAC Czolnok, Ungarn\n"
                            "0 @I2@ INDI\n1 NAME Anna /Kühn/\n1 BIRT\n2 PLAC Stetten a.H., Württemberg\n"
                            "0 TRLR\n")) << logText().toStdString();
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::GebOrt), "Stetten a.H., Württemberg");
    EXPECT_EQ(field(f::SterOrt), "Czolnok, Ungarn");
    db::Table orte;
    orte.setDatabaseName(state().LookupDir);
    orte.setTableName(familydb::tables::Orte);
    orte.open();
    int stetten = 0;
    for (orte.first(); !orte.eof(); orte.next()) {
        const QString ort = orte.value(f::Ort).toString();
        if (ort == "Stetten") {
            ++stetten;
            EXPECT_EQ(orte.value(f::Zusatz).toString(), "H., Württemberg");
            EXPECT_EQ(orte.value(f::Terr).toString(), "BW");
        }
        if (ort == "Czolnok") {
            EXPECT_EQ(orte.value(f::Nat).toString(), "H");
        }
    }
    EXPECT_EQ(stetten, 1);
    EXPECT_EQ(run->placesRead(), 2);
    // The MAP coordinates below the PLAC line went to the place's entry in the work table,
    // which stays beside the database.
    db::Table work;
    work.setDatabaseName(state().DatabaseDir);
    work.setTableName("_LOC_Stamm.db");
    work.open();
    ASSERT_TRUE(work.locate(f::Ort, {"Stetten"}));
    EXPECT_TRUE(work.value("gBreite").toString().startsWith("49")) << work.value("gBreite").toString().toStdString();
    EXPECT_EQ(work.value(f::Terr).toString(), "BW");
}

// The place records of the file are merged into Orte.db field by field: what the places
// table lacks is filled (id, coordinates, the memo with its note pointer replaced by the
// note's text), a differing value stays and is written to the import's log as a discrepancy.
TEST_F(ImportTest, PlaceRecordsAreMergedAndConflictsLogged) {
    importOptions.OrtTabGroup = PlaceMode::TakeOver;
    db::createTableFile(state().LookupDir + familydb::tables::Orte, familydb::orteDef());
    {
        db::Table orte;
        orte.setDatabaseName(state().LookupDir);
        orte.setTableName(familydb::tables::Orte);
        orte.open();
        orte.append();
        orte.setValue(f::Ort, "Musterstadt");
        orte.setValue(f::PLZ, "99999");
        orte.setValue("gLaenge", "11:00:00");
        orte.setValue("gBreite", "49:30:00");
        orte.post();
    }
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n"
                            "0 @P1@ _LOC\n1 NAME Musterstadt\n1 _FPOST 12345\n1 _FOKOI MUSTAD\n1 NOTE @N1@\n"
                            "1 MAP\n2 LATI N49.50005\n2 LONG E11.0\n"
                            "0 @P2@ _LOC\n1 NAME Öd\n1 _FPOST 44444\n1 MAP\n2 LATI N48.1\n2 LONG E16.3\n"
                            "0 @N1@ NOTE Alte Stadt am Fluss\n"
                            "0 @I1@ INDI\n1 NAME Hans /Huber/\n1 BIRT\n2 PLAC Musterstadt\n"
                            "0 TRLR\n")) << logText().toStdString();
    db::Table orte;
    orte.setDatabaseName(state().LookupDir);
    orte.setTableName(familydb::tables::Orte);
    orte.open();
    ASSERT_TRUE(orte.locate(f::Ort, {"Musterstadt"}));
    EXPECT_EQ(orte.value(f::PLZ).toString(), "99999") << "a filled value is never overwritten";
    EXPECT_EQ(orte.value("Foko-Id").toString(), "MUSTAD");
    EXPECT_EQ(orte.value("gBreite").toString(), "49:30:00") << "within 0.0003 degrees: no change, no conflict";
    EXPECT_EQ(orte.value("Memo").toString().trimmed(), "Alte Stadt am Fluss");
    ASSERT_TRUE(orte.locate(f::Ort, {QStringLiteral("Öd")}));
    EXPECT_EQ(orte.value(f::PLZ).toString(), "44444");
    EXPECT_TRUE(orte.value("gLaenge").toString().startsWith("16")) << orte.value("gLaenge").toString().toStdString();
    EXPECT_EQ(run->placesInserted(), 1);
    EXPECT_GE(run->placesExamined(), 1);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral(">>>> Diskrepanz: ") + state().DatabaseDir + "_LOC_Stamm.db /=> "))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Musterstadt [PLZ]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("12345"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[gBreite]"))) << log.toStdString();
}

// Places of files of others that lost or changed their text in a round trip (import,
// export, import again): the stored text names the place, and taking the stored text apart
// once more gives it back unchanged.
TEST(DecomposePlace, StoredTextNamesThePlaceAndSurvivesTheNextImport) {
    TerritoryLists lists = smallLists();
    lists.addState("USA", "USA");
    lists.addDistrict("Nassau", "HE");
    lists.addTerritory("Hessen", "HE", "D");
    const PlaceMode take = PlaceMode::TakeOver, direct = PlaceMode::StoreDirectly;
    struct Kept {
        const char* value;
        PlaceMode mode;
        const char* result;
    };
    const Kept cases[] = {
        // Empty smaller levels of the file's place form: the place starts at its first name.
        {",,London,England", direct, "London, England"},
        {",,London,England", take, "London, England"},
        {", , VA", direct, "VA"},
        {", Wiltshire", direct, "Wiltshire"},
        {", Fontainebleau, 77186, Seine-et-Marne", direct, "Fontainebleau, 77186, Seine-et-Marne"},
        {" , , Stafford, Virginia", take, "Stafford, Virginia"},
        // Every repeat of the place name goes, not only the first.
        {"New York, New York, New York", direct, "New York"},
        {"Fürth, Fürth, Fürth", take, "Fürth"},
        // Also after empty parts between them.
        {", Florence, , Florence, Tuscany, Italy", direct, "Florence, Tuscany, Italy"},
        {"Fürth, , Fürth, Bayern", take, "Fürth, Bayern"},
        // A repeat is a repeat of whole words: "Ch" is no word of "Chapel".
        {"Welsh Frankton Congregational Chapel, Ch", direct, "Welsh Frankton Congregational Chapel, Ch"},
        {"Frankfurt am Main, Frankfurt", take, "Frankfurt am Main"},
        // A territory of another state gives no code; the text keeps every part.
        {"Oyster Bay, Nassau, New York, USA", direct, "Oyster Bay, Nassau, New York, USA"},
        {"Oyster Bay, Nassau, New York, USA", take, "Oyster Bay, Nassau, New York, USA"},
        {"Panama City, Bay, FL, USA", direct, "Panama City, Bay, FL, USA"},
    };
    for (const Kept& c : cases) {
        SCOPED_TRACE(c.value);
        const DecomposedPlace d = DecomposePlace(QString::fromUtf8(c.value), c.mode, lists);
        EXPECT_EQ(d.result, QString::fromUtf8(c.result));
        EXPECT_EQ(DecomposePlace(d.result, c.mode, lists).result, d.result) << "changed on the next import";
    }
}

TEST(DecomposePlace, RepeatsAreWholeWords) {
    struct Repeat {
        const char* first;
        const char* second;
        bool repeats;
    };
    const Repeat cases[] = {{"Fürth", "Fürth", true},          {"Frankfurt am Main", "frankfurt", true},
                            {"Welsh Frankton Chapel", "Ch", false}, {"Chapel", "", false},
                            {"New York", "York", true},            {"Newark", "New", false}};
    for (const Repeat& c : cases)
        EXPECT_EQ(RepeatsPlacePart(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.repeats)
            << c.first << " / " << c.second;
}

// A place longer than its field is cut after its last whole part, so that the next import
// reads the same place and not a new one named by the cut-off letters.
TEST(DecomposePlace, FitPlaceTextCutsAfterWholeParts) {
    struct Fit {
        const char* place;
        int size;
        const char* fitted;
    };
    const Fit cases[] = {
        {"Welsh Frankton Congregational Chapel, Cheshire.", 40, "Welsh Frankton Congregational Chapel"},
        {"Köln", 40, "Köln"},
        {"Köln, Nordrhein-Westfalen", 10, "Köln"},
        // One part longer than the field: cut at the field's end.
        {"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch", 20, "Llanfairpwllgwyngyll"},
        {"A, B, C", 7, "A, B, C"},
        {"A, B, CD", 7, "A, B"},
        // The comma right after the field's end: every part before it fits whole.
        {"Oberammergau Kloster Ettal, Graswang Ost, Bayern", 40, "Oberammergau Kloster Ettal, Graswang Ost"},
        {"Neuhausen am Rheinfall Unterdorf Nordost, Schweiz", 40, "Neuhausen am Rheinfall Unterdorf Nordost"},
        // One character more: the second part no longer fits.
        {"Oberammergau Kloster Ettal, Graswang Osts, Bayern", 40, "Oberammergau Kloster Ettal"},
        // The comma as the field's last character: the part before it.
        {"Oberammergau Kloster Ettal, Graswang Os, Bayern", 40, "Oberammergau Kloster Ettal, Graswang Os"},
    };
    for (const Fit& c : cases) {
        EXPECT_EQ(FitPlaceText(QString::fromUtf8(c.place), c.size), QString::fromUtf8(c.fitted)) << c.place;
        EXPECT_LE(FitPlaceText(QString::fromUtf8(c.place), c.size).size(), c.size) << c.place;
    }
}

}  // namespace
}  // namespace exchangetest
