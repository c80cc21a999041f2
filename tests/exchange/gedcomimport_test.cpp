// The GEDCOM import into an empty database: record routines, names, families in the three
// family modes, notes and sources, and what the import refuses to follow.
#include "importfixture.h"

#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/bulkservices.h"
#include "support/personcompare.h"
#include "support/qtprinters.h"

#include <QMap>
#include <QRegularExpression>

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

QByteArray ged(const char* body, const char* charset = "UTF-8") {
    return QByteArray("0 HEAD\n1 CHAR ") + charset + "\n" + body + "0 TRLR\n";
}

// ---------------------------------------------------------------- record routines

TEST(RecordRoutines, JoiningRuleOfAppendedTexts) {
    struct Case {
        int mode;
        const char* before;
        const char* text;
        const char* after;
    } cases[] = {
        {0, "", "Anna", "Anna"},
        {0, "Anna", "Berta", "Anna\r\nBerta"},
        {1, "Anna", "Berta", "Anna Berta"},
        {-1, "Anna", "Berta", "AnnaBerta"},
        {-2, "Anna \r\n", "Berta", "AnnaBerta"},
        {1, "Schmied-", "meister", "Schmiedmeister"},
        {1, "Kinder:", "2.) Hans", "Kinder:\r\n2.) Hans"},
        {1, "Anna", "   ", "Anna"},
    };
    for (const Case& c : cases) {
        QString t = QString::fromUtf8(c.before);
        AppendToText(c.mode, QString::fromUtf8(c.text), t);
        EXPECT_EQ(t, QString::fromUtf8(c.after)) << c.before << " + " << c.text;
    }
}

TEST(RecordRoutines, AgeValuesInWords) {
    EXPECT_EQ(AgeText("42y 3m"), "3 M 42 J");
    EXPECT_EQ(AgeText("AGE 42y"), "42 J");
    EXPECT_EQ(AgeText("CHILD"), "Kind");
    EXPECT_EQ(AgeText("infant"), "Säugling");
    EXPECT_EQ(AgeText("1y 2m 3d"), "3 T 2 M 1 J");
    bool tooLong = false;
    EXPECT_EQ(AgeText("> 42y 11m 30d", &tooLong), QString());
    EXPECT_TRUE(tooLong);
}

TEST(RecordRoutines, NameSplitting) {
    struct Case {
        const char* value;
        bool nsfxToGiven;
        const char* given;
        const char* family;
    } cases[] = {
        {"Johann Georg /Müller/", false, "Johann Georg", "Müller"},
        {"/Müller/", false, "", "Müller"},
        {"Johann", false, "Johann", ""},
        {"Johann /Müller/ jun.", false, "Johann", "Müller jun."},
        {"Johann /Müller/ jun.", true, "Johann jun.", "Müller"},
        // A slash left open keeps the given names; the rest is the family name.
        {"Johann /Müller", false, "Johann", "Müller"},
        {"Łukasz /Wiśniewski/", false, "Łukasz", "Wiśniewski"},
    };
    for (const Case& c : cases) {
        const GedcomName n = SplitGedcomName(QString::fromUtf8(c.value), c.nsfxToGiven);
        EXPECT_EQ(n.given, QString::fromUtf8(c.given)) << c.value;
        EXPECT_EQ(n.family, QString::fromUtf8(c.family)) << c.value;
    }
    EXPECT_EQ(MarkUnderlinedCallName("Johann _Georg_ Adam"), "Johann Georg° Adam");
    EXPECT_EQ(MarkUnderlinedCallName("_Anna"), "Anna");
}

TEST(RecordRoutines, CoordinatePairs) {
    struct Case {
        const char* text;
        double longitude;
        double latitude;
    } cases[] = {{"49.45N 11.08E", 11.08, 49.45}, {"11.08W 49.45N", -11.08, 49.45}, {"N49.5 E11.1", 11.1, 49.5},
                 {"33,9S 18,4E", 18.4, -33.9}, {"", 0, 0}};
    for (const Case& c : cases) {
        double lon = 1, lat = 1;
        EXPECT_TRUE(ParseCoordinatePair(QString::fromUtf8(c.text), lon, lat)) << c.text;
        EXPECT_NEAR(lon, c.longitude, 1e-9) << c.text;
        EXPECT_NEAR(lat, c.latitude, 1e-9) << c.text;
    }
    double lon = 0, lat = 0;
    EXPECT_FALSE(ParseCoordinatePair("Nord Süd", lon, lat));
    EXPECT_TRUE(ParseCoordinatePair("JN59", lon, lat));
    EXPECT_NEAR(lon, 10.0, 1e-9);
    EXPECT_NEAR(lat, 49.0, 1e-9);
}

TEST(RecordRoutines, FileNamesFromTheFileAreBareNamesOnly) {
    for (const char* ok : {"bild.jpg", "Taufe 1850.png", "Müller.tif"})
        EXPECT_EQ(BareFileName(QString::fromUtf8(ok)), QString::fromUtf8(ok));
    for (const char* bad : {"..\\..\\Windows\\win.ini", "../etc/passwd", "/etc/passwd", "C:\\Daten\\bild.jpg",
                            "c:bild.jpg", "\\\\server\\share\\x.jpg", "file:///etc/passwd", "http://example.org/x.jpg",
                            "fotos/bild.jpg", "..", ""})
        EXPECT_EQ(BareFileName(QString::fromUtf8(bad)), QString()) << bad;
    // A media FILE keeps only its name, looked for in the media folder; addresses none.
    struct Media {
        const char* value;
        const char* name;
        bool folder;
    } media[] = {{"bild.jpg", "bild.jpg", false},
                 {"..\\..\\Windows\\win.ini", "win.ini", true},
                 {"/etc/passwd", "passwd", true},
                 {"C:\\Daten\\Taufe.jpg", "Taufe.jpg", true},
                 {"C:x.jpg", "x.jpg", true},
                 {"http://example.org/x.jpg", "", false},
                 {"file:///etc/passwd", "", false},
                 {"fotos/..", "", true}};
    for (const Media& m : media) {
        bool folder = false;
        EXPECT_EQ(MediaFileName(QString::fromUtf8(m.value), &folder), QString::fromUtf8(m.name)) << m.value;
        EXPECT_EQ(folder, m.folder) << m.value;
    }
    QStringList refused;
    EXPECT_EQ(DisarmAttachments("Quelle ~~/etc/passwd und ~~bild.jpg", &refused), "Quelle /etc/passwd und ~~bild.jpg");
    EXPECT_EQ(refused, QStringList{"/etc/passwd"});
}

// ---------------------------------------------------------------- persons

TEST_F(ImportTest, PersonsAreAppendedBehindTheHighestNumberWithTheirNames) {
    database->CloseDBank();
    addPersons({{120, 0, 0, "m", "Alt", "Otto"}});
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(importBytes(ged("0 @U1@ SUBM\n1 NAME Eva Forscherin\n"
                                "0 @I1@ INDI\n1 NAME Johann _Georg_ /Müller/\n1 SEX M\n1 OCCU Schmied\n1 TITL Dr.\n"
                                "1 RELI r.k.\n1 NOTE Erste Zeile\n2 CONT zweite Zeile\n"
                                "0 @I2@ INDI\n1 NAME Anna /Schmidt (Schmitt)/\n1 NAME Hanna /Schmid/\n1 SEX F\n"
                                "0 @I3@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n"
                                "0 @I4@ INDI\n1 NAME Jakob /Häußler\n")));
    EXPECT_EQ(run->shift(), 120);
    EXPECT_EQ(rows(database->ATab), 5);
    // A slash left open: the given names stay, the rest is the family name.
    ASSERT_TRUE(person("Jakob"));
    EXPECT_EQ(field(f::FName), "Häußler");
    ASSERT_TRUE(person("Johann Georg°"));
    EXPECT_EQ(number(f::PN), 121);
    EXPECT_EQ(field(f::FName), "Müller");
    EXPECT_EQ(field(f::Geschl), "m");
    EXPECT_EQ(field(f::Rel), "rk");
    EXPECT_EQ(field(f::Signatur), "I1");
    EXPECT_EQ(field(f::Forscher), "Eva Forscherin");
    EXPECT_EQ(field(f::Memo), "Erste Zeile\r\nzweite Zeile");
    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::FName), "Schmidt");
    EXPECT_EQ(field(f::FName2), "Schmitt, Schmid");
    EXPECT_EQ(field(f::VName2), "Hanna");
    ASSERT_TRUE(person("Zofia"));
    EXPECT_EQ(field(f::FName), "Wiśniewska");
    // The first occupation is the preferred life phase, the title after it is not.
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 2);
    l->first();
    EXPECT_EQ(l->value(f::Folge).toInt(), 9);
    EXPECT_EQ(l->value(f::Lebensph).toString(), "Schmied");
    EXPECT_EQ(l->value(f::Art).toString(), "BER") << "the kind of the tag list GCXLPTags.lst";
    EXPECT_EQ(l->value(f::Vorzug).toString(), "X");
    l->next();
    EXPECT_EQ(l->value(f::Folge).toInt(), 12);
    EXPECT_EQ(l->value(f::Vorzug).toString(), "");
}

// The submitter record names the researcher of the persons read after it: a file that
// gives it between its persons leaves the ones before it without one (each row is written
// in the second pass, with the researcher its record met in the first).
TEST_F(ImportTest, TheSubmitterNamesTheResearcherOfThePersonsAfterIt) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jörg /Vorher/\n1 SEX M\n"
                                "0 @U1@ SUBM\n1 NAME Eva Forscherin\n"
                                "0 @I2@ INDI\n1 NAME Käthe /Nachher/\n1 SEX F\n")));
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::Forscher), "");
    ASSERT_TRUE(person("Käthe"));
    EXPECT_EQ(field(f::Forscher), "Eva Forscherin");
}

// Every person an import makes is entered on the run's day, the ones its families name
// before their own records as well.
TEST_F(ImportTest, EveryPersonOfARunIsEnteredOnItsDay) {
    const FixedToday today(QStringLiteral("05.06.2026"));
    ASSERT_TRUE(importBytes(ged("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                                "0 @I1@ INDI\n1 NAME Jörg /Vater/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Käthe /Vater/\n1 SEX F\n1 FAMC @F1@\n")));
    for (const char* name : {"Jörg", "Käthe"}) {
        ASSERT_TRUE(person(name)) << name;
        EXPECT_EQ(field(f::FstDate), QStringLiteral("05.06.2026")) << name;
    }
}

TEST_F(ImportTest, UmlautsAndLettersOutsideCp1252ArriveUnchanged) {
    // German and Polish names, in UTF-8 and in the Windows code page the header names.
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jürgen Björn /Größer/\n"
                                "0 @I2@ INDI\n1 NAME Łukasz Żółć /Wiśniewski-Ślązak/\n")));
    ASSERT_TRUE(person("Jürgen Björn"));
    EXPECT_EQ(field(f::FName), "Größer");
    ASSERT_TRUE(person("Łukasz Żółć"));
    EXPECT_EQ(field(f::FName), "Wiśniewski-Ślązak");

    QByteArray ansi = ged("0 @I3@ INDI\n1 NAME J\xFCrgen /M\xFCller-Stra\xDF" "e/\n", "WINDOWS");
    ASSERT_TRUE(importBytes(ansi, "ansi.ged"));
    ASSERT_TRUE(person("Jürgen"));
    EXPECT_EQ(field(f::FName), "Müller-Straße");
}

TEST_F(ImportTest, CharValuesOfTheHeader) {
    // UNICODE in a file of UTF-8 bytes reads as UTF-8.
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /A/\n", "UNICODE"), "u.ged"));
    EXPECT_TRUE(person("Jürgen"));
    // MACINTOSH is not read on a guess: the import warns and stops.
    EXPECT_FALSE(importBytes(ged("0 @I2@ INDI\n1 NAME J\x9Frgen /B/\n", "MACINTOSH"), "m.ged"));
    EXPECT_TRUE(run->aborted());
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains("MACINTOSH"));
    EXPECT_EQ(rows(database->ATab), 1);
    ASSERT_TRUE(importBytes(ged("0 @I2@ INDI\n1 NAME J\xFCrgen /B/\n", "ANSI"), "a.ged"));
    EXPECT_EQ(rows(database->ATab), 2);
    // A value nobody knows stops the import after the warning and leaves nothing behind.
    EXPECT_FALSE(importBytes(ged("0 @I3@ INDI\n1 NAME Otto /C/\n", "KLINGONISCH"), "k.ged"));
    EXPECT_TRUE(run->aborted());
    EXPECT_EQ(rows(database->ATab), 2);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains("KLINGONISCH"));
    // Persons read before such a header are taken out again, their numbers free once more.
    EXPECT_FALSE(importBytes("0 @I1@ INDI\n1 NAME Otto /D/\n0 @I2@ INDI\n1 NAME Emil /E/\n"
                             "0 HEAD\n1 CHAR KLINGONISCH\n0 TRLR\n", "k2.ged"));
    EXPECT_EQ(rows(database->ATab), 2);
    EXPECT_EQ(database->LastPN(), 2);
    EXPECT_FALSE(person("Otto"));
}

TEST_F(ImportTest, DuplicateCrossReferenceIsLoggedAndKeepsItsOwnData) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Hans /Erster/\n0 @I1@ INDI\n1 NAME Fritz /Zweiter/\n"
                                "0 @I2@ INDI\n1 NAME Karl /Dritter/\n")));
    EXPECT_EQ(rows(database->ATab), 3);
    ASSERT_TRUE(person("Hans"));
    EXPECT_EQ(field(f::FName), "Erster");
    ASSERT_TRUE(person("Fritz")) << "the second record is no empty person";
    EXPECT_EQ(field(f::FName), "Zweiter");
    EXPECT_TRUE(logText().contains("@I1@ doppelt")) << logText().toStdString();
}

TEST_F(ImportTest, AgeLinesGoToTheMemoAndOverlongValuesAreLogged) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n1 DEAT\n2 AGE 42y\n1 BIRT\n2 AGE CHILD\n"
                                "0 @I2@ INDI\n1 NAME Emil /B/\n1 DEAT\n2 AGE 101y 11m 30d und mehr\n")));
    ASSERT_TRUE(person("Otto"));
    EXPECT_EQ(field(f::Memo), "Alter beim Tod: 42 J\r\nAlter bei Geburt: Kind");
    ASSERT_TRUE(person("Emil"));
    EXPECT_EQ(field(f::Memo), "");
    EXPECT_TRUE(logText().contains("Feld zu lang"));
}

TEST_F(ImportTest, AMegabyteNoteOfContinuationLines) {
    QByteArray body = "0 @N1@ NOTE Anfang\n";
    const QByteArray chunk(200, 'x');
    for (int i = 0; i < 5300; ++i) body += "1 CONC " + chunk + "\n";
    body += "0 @I1@ INDI\n1 NAME Otto /A/\n1 NOTE @N1@\n";
    ASSERT_TRUE(importBytes(ged(body.constData())));
    ASSERT_TRUE(person("Otto"));
    const QString memo = field(f::Memo);
    EXPECT_EQ(memo.size(), 6 + 5300 * 200);
    EXPECT_TRUE(memo.startsWith("Anfangxxx"));
}

// ---------------------------------------------------------------- places

TEST_F(ImportTest, PendingPlacesAreWrittenWithTheirMarksAndAddresses) {
    batchSize = 1;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n1 SEX M\n"
                                "1 BIRT\n2 PLAC Stetten am Heuchelberg, Kr. Heilbronn # Hauptstraße 12\n"
                                "1 CHR\n2 PLAC Brackenheim (?)\n1 DEAT\n2 PLAC  # Gartenweg 3\n"
                                "1 RESI Günzburg\n1 OCCU Bäcker\n2 PLAC Ulm\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Anna /B/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Heilbronn?\n")));
    ASSERT_TRUE(person("Otto"));
    // Too long for the field, or an address only: the part after " # " goes to the memo.
    EXPECT_EQ(field(f::GebOrt), "Stetten am Heuchelberg, Kr. Heilbronn");
    EXPECT_EQ(field(f::TaufOrt), "Brackenheim");
    EXPECT_EQ(field(f::TO), "?");
    EXPECT_EQ(field(f::SterOrt), "");
    EXPECT_EQ(field(f::Memo), "Adresse zum Geburtsort: Hauptstraße 12\r\nAdresse zum Sterbeort: Gartenweg 3");
    db::Table* l = database->LTab;
    ASSERT_EQ(rows(l), 2);
    l->first();
    EXPECT_EQ(l->value(f::Ort).toString(), "Günzburg");
    EXPECT_EQ(l->value(f::Lebensph).toString(), "");
    l->next();
    EXPECT_EQ(l->value(f::Ort).toString(), "Ulm");
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    EXPECT_EQ(e->value(f::Ort).toString(), "Heilbronn");
    EXPECT_EQ(e->value(f::O).toString(), "?");
}

TEST_F(ImportTest, PlaceRecordsAndTheSubmitter) {
    ASSERT_TRUE(importBytes(ged("0 @U1@ SUBM\n1 NAME Eva Forscherin\n1 ADDR Hauptstr. 1\n2 CONT 74193 Schwaigern\n"
                                "1 EMAI eva@@example.org\n0 @U2@ SUBM\n1 NAME Karl Zweiter\n"
                                "0 @L1@ _LOC\n1 NAME Neustadt a. d. Aisch\n1 NAME Neustadt/Aisch\n1 _FPOST D-91413\n"
                                "1 MAP N49.5 E11.1\n1 _MAIDE JN59\n"
                                "0 @L2@ _LOC\n1 NAME Stetten\n1 MAP\n2 LATI N49.1\n2 LONG E9.05\n"
                                "0 @L3@ _LOC\n1 NAME Irgendwo\n1 MAP Nord Süd\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n")));
    EXPECT_EQ(run->submitterText(), QStringLiteral("Eva Forscherin\r\nHauptstr. 1\r\n74193 Schwaigern\r\neMail: eva@example.org\r\n") +
                                        QString(61, u'-') + QStringLiteral("\r\nKarl Zweiter"));
    ASSERT_TRUE(person("Otto"));
    EXPECT_EQ(field(f::Forscher), "Eva Forscherin");
    EXPECT_EQ(run->placesRead(), 3);
    db::Table loc;
    loc.setDatabaseName(state().DatabaseDir);
    loc.setTableName(worktables::PlaceTableName(importPath));
    loc.open();
    ASSERT_TRUE(loc.locate(workfields::Ident, {"L1"}));
    EXPECT_EQ(loc.value(workfields::Ort).toString(), "Neustadt");
    EXPECT_FALSE(loc.value(workfields::Zusatz).toString().isEmpty());
    EXPECT_EQ(loc.value(workfields::PLZ).toString(), "91413");
    EXPECT_EQ(loc.value(workfields::Nat).toString(), "D");
    // The first coordinates stay; the locator after them writes nothing.
    EXPECT_EQ(loc.value(workfields::gBreite).toString(), "49:30:00");
    EXPECT_EQ(loc.value(workfields::gLaenge).toString(), "11:06:00");
    EXPECT_EQ(loc.value(workfields::Memo).toString(), "Weiterer Name: Neustadt/Aisch");
    ASSERT_TRUE(loc.locate(workfields::Ident, {"L2"}));
    EXPECT_EQ(loc.value(workfields::gBreite).toString(), "49:06:00");
    EXPECT_EQ(loc.value(workfields::gLaenge).toString(), "09:03:00");
    EXPECT_TRUE(logText().contains("ungültiger Wert"));
}

// ---------------------------------------------------------------- media and attachments

TEST_F(ImportTest, MediaPathsAreNeverFollowed) {
    ASSERT_TRUE(importBytes(ged("0 @M1@ OBJE\n1 FILE ..\\..\\Windows\\win.ini\n1 TITL Bild\n"
                                "0 @M2@ OBJE\n1 FILE taufe.jpg\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n1 OBJE @M1@\n1 OBJE @M2@\n"
                                "1 OBJE\n2 FILE /etc/passwd\n1 OBJE\n2 FILE http://example.org/x.jpg\n1 OBJE\n2 FILE C:\\x.jpg\n"
                                "1 OBJE\n2 FILE portrait.png\n"
                                "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 TEXT siehe ~~/etc/passwd\n"
                                "0 @I2@ INDI\n1 NAME Emil /B/\n1 SOUR @S1@\n")));
    ASSERT_TRUE(person("Otto"));
    const QString memo = field(f::Memo);
    // Only names inside the media folder, never a path or an address.
    EXPECT_TRUE(memo.contains("~~win.ini ")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("..")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("~~taufe.jpg"));
    db::Table* m = database->MedTab;
    QStringList files;
    for (m->first(); !m->eof(); m->next()) files << m->value(f::Datei).toString();
    EXPECT_EQ(files, (QStringList{"passwd", "", "x.jpg", "portrait.png"}));
    // The source text keeps its words but no attachment to a file outside the folders.
    db::Table q;
    q.setDatabaseName(state().LookupDir);
    q.setTableName(familydb::tables::Quellen);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    q.first();
    EXPECT_FALSE(q.value(f::Memo).toString().contains("~~"));
    EXPECT_TRUE(q.value(f::Memo).toString().contains("/etc/passwd"));
    const QString log = logText();
    for (const char* name : {"win.ini", "/etc/passwd", "http://example.org/x.jpg", "C:\\x.jpg"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(name))) << name;
}

// ---------------------------------------------------------------- sources

TEST_F(ImportTest, SourcesBecomeKeysAndCitationsSourceReferences) {
    importOptions.nQuTab = true;
    ASSERT_TRUE(importBytes(ged("0 @S1@ SOUR\n1 TITL Kirchenbuch Stetten\n1 AUTH Pfarramt\n"
                                "0 @S2@ SOUR\n1 TITL Kirchenbuch Stetten\n1 AUTH Pfarramt\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n1 SOUR @S1@\n1 SOUR @S2@\n1 SOUR Familienbibel\n"
                                "0 @I2@ INDI\n1 NAME Anna /B/\n1 SOUR Familienbibel\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 SOUR @S1@\n")));
    db::Table q;
    q.setDatabaseName(state().LookupDir);
    q.setTableName(familydb::tables::Quellen);
    q.open();
    // The same text twice is one key.
    EXPECT_EQ(q.recordCount(), 2);
    ASSERT_TRUE(q.locate(f::Abk, {"S1"}));
    EXPECT_EQ(q.value(f::Bedeutung).toString(), "Kirchenbuch Stetten");
    EXPECT_EQ(q.value(f::Memo).toString(), "Kirchenbuch Stetten\r\nAutor: Pfarramt");
    ASSERT_TRUE(person("Otto"));
    EXPECT_EQ(field(f::Quellen), "$ S1 Q");
    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::Quellen), "$ Q");
    // The family's own citation (no marriage cites it) has no sign of an event.
    db::Table* e = database->ETab;
    e->first();
    EXPECT_EQ(e->value(f::Memo).toString(), "/S1/");
}

TEST_F(ImportTest, NoteReferencesAreResolvedAndKeysOfOneStemFollowEachOther) {
    database->CloseDBank();
    database->PrepareLookupTables();
    testsupport::appendRows(state().LookupDir, familydb::tables::Quellen,
                            {{{f::Abk, "Q"}, {f::Bedeutung, "alt"}, {f::Memo, "alter Text"}}});
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(importBytes(ged("0 @N3@ NOTE aus Notiz drei\n"
                                "0 @N1@ NOTE Siehe @N3@ und schreibe an otto@example.org\n"
                                "0 @I1@ INDI\n1 NAME Otto /A/\n1 NOTE @N1@\n1 NOTE Mail: anna@@N9.de\n"
                                "1 SOUR Erste Quelle\n1 SOUR Zweite Quelle\n1 SOUR Dritte Quelle\n1 SOUR alter Text\n")));
    ASSERT_TRUE(person("Otto"));
    const QString memo = field(f::Memo);
    EXPECT_TRUE(memo.startsWith("Siehe aus Notiz drei und schreibe an otto@example.org")) << memo.toStdString();
    // The stem "Q" is taken: the new texts get QA, QB, QC; the known text its old key.
    EXPECT_EQ(field(f::Quellen), "$ QA QB QC Q");
}

// ---------------------------------------------------------------- families

struct ModeCase {
    FamilyMode mode;
    const char* name;
};

class FamilyModes : public ImportTest, public ::testing::WithParamInterface<ModeCase> {};

// Two marriages of one man (the second one with a child), a half-sibling, a family of
// children without partners, pointers to nobody, and a person named as his own child.
const char* kFamilies =
    "0 @I1@ INDI\n1 NAME Hans /Vater/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Anna /Erste/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Berta /Zweite/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Karl /Vater/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Lena /Vater/\n1 SEX F\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Waise /Ohne/\n1 SEX F\n1 FAMC @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 CHIL @I99@\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I98@\n1 CHIL @I4@\n"
    "0 @F4@ FAM\n1 CHIL @I6@\n";

TEST_P(FamilyModes, PartnersAndChildren) {
    importOptions.FamGrp = GetParam().mode;
    // A transaction per record: what is pending at a record's end is written before each commit.
    batchSize = 1;
    ASSERT_TRUE(importBytes(ged(kFamilies)));
    ASSERT_TRUE(person("Karl"));
    const int karl = number(f::PN);
    EXPECT_EQ(number(f::Vater), 1);
    EXPECT_EQ(number(f::Mutter), 2);
    ASSERT_TRUE(person("Lena"));
    EXPECT_EQ(number(f::Vater), 1);
    EXPECT_EQ(number(f::Mutter), 3);
    // Karl is no father of himself.
    ASSERT_TRUE(person("Karl"));
    EXPECT_NE(number(f::Vater), karl);
    // The man's two marriages carry his ordinals 1 and 2.
    db::Table* e = database->ETab;
    e->setIndexName(QString());
    QList<int> ordinals;
    for (e->first(); !e->eof(); e->next())
        if (e->value(f::PNM).toInt() == 1) ordinals << e->value(f::ENrM).toInt();
    EXPECT_EQ(ordinals, (QList<int>{1, 2}));
    const QString log = logText();
    // Pointers to nobody are logged: the child always, the wife where the mode reads partners.
    EXPECT_TRUE(log.contains("Person nicht definiert")) << log.toStdString();
    EXPECT_TRUE(log.contains("I99")) << log.toStdString();
    EXPECT_EQ(log.contains("I98"), GetParam().mode != FamilyMode::FamsChil) << log.toStdString();
    if (GetParam().mode == FamilyMode::FamsChil) {
        // No partner named the family of the orphan: it is reported, and still becomes a union.
        EXPECT_TRUE(log.contains("Unbenützter Familiendatensatz:"));
    }
    {
        // The family of children without partners gets a fictitious father "NN.".
        EXPECT_EQ(rows(e), 4);
        ASSERT_TRUE(person("Waise"));
        const int father = number(f::Vater);
        ASSERT_GT(father, 0);
        ASSERT_TRUE(database->ATab->findKey({father}));
        EXPECT_EQ(field(f::FName), "NN.");
        EXPECT_EQ(field(f::Geschl), "m");
        EXPECT_TRUE(log.contains("fiktiven Vater PN=")) << log.toStdString();
    }
}

// One cross-reference used for a woman and for a man (a faulty file): a HUSB line means the
// man, a WIFE line the woman.
TEST_P(FamilyModes, DuplicateCrossReferenceAsPartnerNamesTheRecordOfThatSex) {
    importOptions.FamGrp = GetParam().mode;
    ASSERT_TRUE(importBytes(ged("0 @I59@ INDI\n1 NAME Kanmu /Kwammu/\n1 SEX F\n1 FAMS @F58@\n"
                                "0 @I60@ INDI\n1 NAME Heizi /Heij/\n1 SEX M\n1 FAMC @F58@\n"
                                "0 @I62@ INDI\n1 NAME Junna /Tenno/\n1 SEX M\n1 FAMC @F62@\n"
                                "0 @I59@ INDI\n1 NAME Unbekannt /Vater/\n1 SEX M\n1 FAMS @F62@\n"
                                "0 @F58@ FAM\n1 WIFE @I59@\n1 CHIL @I60@\n"
                                "0 @F62@ FAM\n1 HUSB @I59@\n1 CHIL @I62@\n")));
    ASSERT_TRUE(person("Kanmu"));
    const int woman = number(f::PN);
    ASSERT_TRUE(person("Unbekannt"));
    const int man = number(f::PN);
    ASSERT_TRUE(person("Heizi"));
    EXPECT_EQ(number(f::Mutter), woman);
    ASSERT_TRUE(person("Junna"));
    EXPECT_EQ(number(f::Vater), man);
}

// A family without partners gets a made-up father for its children; a real father named by
// another family of the child takes his place, whichever family comes first.
TEST_P(FamilyModes, ARealParentReplacesTheMadeUpFatherOfAFamilyWithoutPartners) {
    importOptions.FamGrp = GetParam().mode;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Prostlon\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n"
                                "0 @I2@ INDI\n1 NAME Salomon\n1 SEX M\n1 FAMS @F2@\n"
                                "0 @I3@ INDI\n1 NAME Wembrit\n1 SEX F\n1 FAMS @F2@\n"
                                "0 @I4@ INDI\n1 NAME Egbert\n1 SEX M\n1 FAMC @F4@\n1 FAMC @F3@\n"
                                "0 @I5@ INDI\n1 NAME Odo\n1 SEX M\n1 FAMS @F3@\n"
                                "0 @F1@ FAM\n1 CHIL @I1@\n"
                                "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                                "0 @F3@ FAM\n1 HUSB @I5@\n1 CHIL @I4@\n"
                                "0 @F4@ FAM\n1 CHIL @I4@\n")));
    struct Case {
        const char* child;
        const char* father;
        const char* mother;
    } cases[] = {{"Prostlon", "Salomon", "Wembrit"}, {"Egbert", "Odo", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        ASSERT_TRUE(person(c.father));
        const int father = number(f::PN);
        int mother = 0;
        if (c.mother) {
            ASSERT_TRUE(person(c.mother));
            mother = number(f::PN);
        }
        ASSERT_TRUE(person(c.child));
        EXPECT_EQ(number(f::Vater), father);
        EXPECT_EQ(number(f::Mutter), mother);
        EXPECT_FALSE(field(f::Memo).contains("Weiterer Vater")) << field(f::Memo).toStdString();
    }
}

// The person rows numbered from `fromPn` to `toPn`, each under its given and family names,
// field by field; parents by their names, so that two imports of one family compare.
QMap<QString, QString> personRowsByName(db::Table* a, int fromPn, int toPn) {
    QMap<int, QString> names;
    a->cancelRange();
    for (a->first(); !a->eof(); a->next()) {
        const int pn = a->value(f::PN).toInt();
        if (pn >= fromPn && pn <= toPn)
            names.insert(pn, a->value(f::VName).toString() + u' ' + a->value(f::FName).toString());
    }
    QMap<QString, QString> rows;
    for (a->first(); !a->eof(); a->next()) {
        const int pn = a->value(f::PN).toInt();
        if (pn < fromPn || pn > toPn) continue;
        const QString row =
            testsupport::PersonRowText(a, [&names](const QString& parent) { return names.value(parent.toInt(), parent); });
        QString key = names.value(pn);
        while (rows.contains(key)) key += u'+';
        rows.insert(key, row);
    }
    return rows;
}

// The families may come before their persons in a file: the rows are the same as with the
// persons first (a person is written once, when the second pass reads it, unless a family
// names it before; then that family writes it first).
TEST_P(FamilyModes, TheFamiliesMayComeBeforeTheirPersons) {
    importOptions.FamGrp = GetParam().mode;
    const QByteArray all(kFamilies);
    const qsizetype firstFamily = all.indexOf("0 @F1@ FAM");
    ASSERT_GT(firstFamily, 0);
    const QByteArray personsFirst = all;
    const QByteArray familiesFirst = all.mid(firstFamily) + all.left(firstFamily);
    ASSERT_TRUE(importBytes(ged(personsFirst.constData()), "PersonenZuerst.ged"));
    const int middle = database->LastPN();
    ASSERT_TRUE(importBytes(ged(familiesFirst.constData()), "FamilienZuerst.ged"));
    const QMap<QString, QString> a = personRowsByName(database->ATab, 1, middle);
    const QMap<QString, QString> b = personRowsByName(database->ATab, middle + 1, database->LastPN());
    // Six persons and the father made up for the family without partners.
    EXPECT_EQ(a.size(), 7);
    EXPECT_EQ(a, b);
    // The child named by the first family before its own record has its parents, its sex
    // and its names.
    const QString karl = b.value(QStringLiteral("Karl Vater"));
    EXPECT_TRUE(karl.contains(QStringLiteral("Vater=Hans Vater|"))) << karl.toStdString();
    EXPECT_TRUE(karl.contains(QStringLiteral("Mutter=Anna Erste|"))) << karl.toStdString();
    EXPECT_TRUE(karl.contains(QStringLiteral("Geschl=m|"))) << karl.toStdString();
}

// In the mode that reads the partners from the persons' FAMS lines a family's HUSB line that
// no FAMS line backs gives its children no father, though the first pass saw it: the row
// written with the parents foreseen from the family is put right at the end.
TEST_F(ImportTest, ParentsForeseenFromAFamilyAreThoseItsUnionGets) {
    importOptions.FamGrp = FamilyMode::FamsChil;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Hans /Vater/\n1 SEX M\n"
                                "0 @I2@ INDI\n1 NAME Anna /Mutter/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @I3@ INDI\n1 NAME Jörg /Kind/\n1 SEX M\n1 FAMC @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n")));
    ASSERT_TRUE(person("Anna"));
    const int mother = number(f::PN);
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(number(f::Vater), 0);
    EXPECT_EQ(number(f::Mutter), mother);
}

// Union and life-phase rows are stored once, complete, when they end: no row of either
// table is edited during the run (the modes without own union rows, whose final treatment
// leaves the unions alone), and every detail of their lines is in the row.
TEST_F(ImportTest, UnionAndLifePhaseRowsAreStoredOnceWithTheirDetails) {
    sourceStem = QStringLiteral("Q");
    const char* body =
        "0 @I1@ INDI\n1 NAME Jürgen /Wójcik/\n1 SEX M\n1 FAMS @F1@\n"
        "1 OCCU Schmied\n2 DATE 1890\n2 PLAC Fürth\n2 NOTE in der Werkstatt des Vaters\n2 SOUR @S1@\n3 PAGE S. 12\n"
        "1 RESI\n2 DATE FROM 1880 TO 1900\n2 PLAC Nürnberg\n"
        "1 EDUC Lehre\n2 TYPE Handwerk\n"
        "0 @I2@ INDI\n1 NAME Ольга /Смирнова/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Zweiter /Mann/\n1 SEX M\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 3 MAY 1885\n2 PLAC Fürth\n"
        "2 NOTE kirchlich getraut\n2 SOUR @S1@\n3 PAGE S. 40\n1 DIV\n2 DATE 1899\n"
        "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 MARR\n2 DATE 1901\n"
        "0 @S1@ SOUR\n1 TITL Kirchenbuch Fürth\n";
    for (const FamilyMode mode : {FamilyMode::FamsChil, FamilyMode::HusbWifeChil}) {
        SCOPED_TRACE(int(mode));
        importOptions.FamGrp = mode;
        int unionPosts = 0, unionEdits = 0, phasePosts = 0, phaseEdits = 0;
        const db::Subscription s1 = database->ETab->afterPost.subscribe([&](db::Table&) { ++unionPosts; });
        const db::Subscription s2 = database->ETab->beforeEdit.subscribe([&](db::Table&) { ++unionEdits; });
        const db::Subscription s3 = database->LTab->afterPost.subscribe([&](db::Table&) { ++phasePosts; });
        const db::Subscription s4 = database->LTab->beforeEdit.subscribe([&](db::Table&) { ++phaseEdits; });
        const int unionsBefore = rows(database->ETab), phasesBefore = rows(database->LTab);
        const int firstPN = database->LastPN() + 1;
        ASSERT_TRUE(importBytes(ged(body)));
        EXPECT_EQ(unionEdits, 0);
        EXPECT_EQ(phaseEdits, 0);
        EXPECT_EQ(unionPosts, rows(database->ETab) - unionsBefore);
        EXPECT_EQ(phasePosts, rows(database->LTab) - phasesBefore);
        EXPECT_EQ(rows(database->ETab) - unionsBefore, 2);
        EXPECT_EQ(rows(database->LTab) - phasesBefore, 3);

        // The first marriage with its date, place, note and source; the divorce in its memo.
        db::Table* e = database->ETab;
        e->setIndexName(QString());
        QStringList marriages;
        for (e->first(); !e->eof(); e->next()) {
            if (e->value(f::PNF).toInt() != firstPN + 1) continue;
            marriages << e->value(f::Datum).toString().trimmed() + u'|' + e->value(f::Ort).toString() + u'|' +
                             e->value(f::Memo).toString();
        }
        ASSERT_EQ(marriages.size(), 2);
        EXPECT_TRUE(marriages[0].contains(QStringLiteral("1885|Fürth|"))) << marriages[0].toStdString();
        EXPECT_TRUE(marriages[0].contains(QStringLiteral("kirchlich getraut"))) << marriages[0].toStdString();
        EXPECT_TRUE(marriages[0].contains(QStringLiteral("/ooS1/S._40/"))) << marriages[0].toStdString();
        EXPECT_TRUE(marriages[0].contains(QStringLiteral("1899"))) << marriages[0].toStdString();
        EXPECT_TRUE(marriages[1].contains(QStringLiteral("1901|"))) << marriages[1].toStdString();

        // Jürgen's life phases in their order, each with what its lines said.
        db::Table* l = database->LTab;
        l->setIndexName(QString());
        QStringList phases;
        for (l->first(); !l->eof(); l->next()) {
            if (l->value(f::PN).toInt() != firstPN) continue;
            phases << l->value(f::Art).toString().trimmed() + u'|' + l->value(f::Lebensph).toString() + u'|' +
                          l->value(f::VonDatum).toString().trimmed() + u'|' + l->value(f::BisDatum).toString().trimmed() +
                          u'|' + l->value(f::Ort).toString() + u'|' + l->value(f::Memo).toString();
        }
        ASSERT_EQ(phases.size(), 3);
        EXPECT_TRUE(phases[0].startsWith(QStringLiteral("BER|Schmied|"))) << phases[0].toStdString();
        EXPECT_TRUE(phases[0].contains(QStringLiteral("1890"))) << phases[0].toStdString();
        EXPECT_TRUE(phases[0].contains(QStringLiteral("|Fürth|"))) << phases[0].toStdString();
        EXPECT_TRUE(phases[0].contains(QStringLiteral("in der Werkstatt des Vaters"))) << phases[0].toStdString();
        EXPECT_TRUE(phases[0].contains(QStringLiteral("/^S1/S._12/"))) << phases[0].toStdString();
        EXPECT_TRUE(phases[1].contains(QStringLiteral("1880"))) << phases[1].toStdString();
        EXPECT_TRUE(phases[1].contains(QStringLiteral("1900"))) << phases[1].toStdString();
        EXPECT_TRUE(phases[1].contains(QStringLiteral("|Nürnberg|"))) << phases[1].toStdString();
        EXPECT_TRUE(phases[2].contains(QStringLiteral("Lehre"))) << phases[2].toStdString();
        EXPECT_TRUE(phases[2].contains(QStringLiteral("Handwerk"))) << phases[2].toStdString();
    }
}

// With own union rows the final treatment numbers each imported partner's unions (a man's
// side for a man, the woman's side for anyone else). A side it numbers ends with the date
// order's ordinal whether the import foresaw it or not; a side it leaves alone (a husband
// without a sex, a man named as wife) keeps the 0 the union was opened with.
TEST_F(ImportTest, OwnUnionRowsEndWithTheRenumberingsOrdinalsAndLeaveOtherSidesAlone) {
    importOptions.FamGrp = FamilyMode::OwnUnionRows;
    const int firstPN = database->LastPN() + 1;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Hans /Vater/\n1 SEX M\n"
                                "0 @I2@ INDI\n1 NAME Anna /Erste/\n1 SEX F\n"
                                "0 @I3@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n"
                                "0 @I4@ INDI\n1 NAME Kim /Ohne/\n"
                                "0 @I5@ INDI\n1 NAME Ольга /Смирнова/\n1 SEX F\n"
                                "0 @I6@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n"
                                "0 @I7@ INDI\n1 NAME Paul /Kühn/\n1 SEX M\n"
                                "0 @I8@ INDI\n1 NAME Otto /Allein/\n1 SEX M\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n"
                                "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 1880\n"
                                "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 MARR\n2 DATE 1890\n"
                                "0 @F4@ FAM\n1 HUSB @I7@\n1 WIFE @I6@\n1 MARR\n2 DATE 1910\n"
                                "0 @F5@ FAM\n1 HUSB @I8@\n1 MARR\n2 DATE 1920\n")));
    // Partners by their place in the file (PN - first + 1) -> the ordinals of their union.
    QMap<QPair<int, int>, QPair<int, int>> ordinals;
    db::Table* e = database->ETab;
    e->setIndexName(QString());
    const auto place = [firstPN](int pn) { return pn >= firstPN ? pn - firstPN + 1 : 0; };
    for (e->first(); !e->eof(); e->next()) {
        const int man = place(e->value(f::PNM).toInt()), woman = place(e->value(f::PNF).toInt());
        if (man == 0 && woman == 0) continue;
        ordinals[{man, woman}] = {e->value(f::ENrM).toInt(), e->value(f::ENrF).toInt()};
    }
    const QMap<QPair<int, int>, QPair<int, int>> expected{
        {{1, 2}, {2, 1}},  // Hans's second marriage by date
        {{1, 3}, {1, 1}},  // his first
        {{4, 5}, {0, 1}},  // a husband without a sex: his side is not numbered
        {{7, 6}, {1, 0}},  // a man named as wife: his side is not numbered
        {{8, 0}, {1, 0}},  // a husband alone
    };
    EXPECT_EQ(ordinals, expected);
    // The renumbering run once more finds nothing to change.
    EXPECT_EQ(familydb::RenumberMarriages(*database, firstPN), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FamilyModes,
                         ::testing::Values(ModeCase{FamilyMode::FamsChil, "FamsChil"},
                                           ModeCase{FamilyMode::HusbWifeChil, "HusbWifeChil"},
                                           ModeCase{FamilyMode::OwnUnionRows, "OwnUnionRows"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exchangetest
