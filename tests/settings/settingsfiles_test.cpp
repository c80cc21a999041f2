// The settings files: defaults of empty files, round trips over every key, the special
// readings of single keys, and writes that fail.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

using namespace settings;
using namespace settingstest;

namespace {

bool inDatabaseFile(const OptionDef& d) {
    switch (d.store) {
    case Store::DbParameters:
    case Store::DbFiles:
    case Store::DbGeneral:
    case Store::Display:
    case Store::Exchange:
    case Store::Checks:
    case Store::PreviewFont:
    case Store::PlacesWindow:
    case Store::Pictures:
        return true;
    default:
        return false;
    }
}

bool inProgramFile(const OptionDef& d) {
    switch (d.store) {
    case Store::StartSize:
    case Store::StartFiles:
    case Store::Start:
    case Store::StartDBList:
        return true;
    default:
        return false;
    }
}

bool inDisplayBlock(const OptionDef& d) { return d.store == Store::Display; }

// Random values that the readers keep as they are (a few readers normalise on purpose:
// the unused ancestor-table font setting, the fixed union records, the empty error file).
void randomiseForFiles(TFEinst& e, QRandomGenerator& rng, const std::function<bool(const OptionDef&)>& which) {
    randomise(e, rng, which);
    e.setItemIndex("ATFontGrp", rng.bounded(2) * 2);
    e.setItemIndex("TFDExch.FamGrp", 2);
    e.setText("TFCheck.ComboBox1", QStringLiteral("Fehler%1.txt").arg(rng.bounded(100)));
    e.SetupPeriodGrid();
    QStringList years;
    for (int i = 0; i < e.position("PerCtr"); ++i)
        years << QString::number(rng.bounded(1500, 2100));
    e.setList("PerGrid", years);
    QStringList maps, sorts, marks;
    for (int i = rng.bounded(0, 5); i > 0; --i)
        maps << randomText(rng) + ".jpg";
    for (int i = rng.bounded(0, 4); i > 0; --i)
        sorts << randomText(rng);
    for (int i = 0; i < 7 * 16; ++i)
        marks << (rng.bounded(3) == 0 ? "X" : "");
    e.setList("DstList", maps);
    e.setList("TFAbfr.ListBox3", sorts);
    e.setList("StringGrid1", marks);
    e.ApplyRules();
}

void expectSame(const QMap<QString, QVariant>& expected, const QMap<QString, QVariant>& actual) {
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace

TEST_F(SettingsTest, AnEmptyOptionFileGivesEveryReadDefault) {
    const QString path = dir("leer.opt");
    QFile(path).open(QIODevice::WriteOnly);
    TFEinst e;
    QRandomGenerator rng(11);
    randomiseForFiles(e, rng, inDisplayBlock);
    ASSERT_TRUE(e.LoadOptionFile(path));

    for (int i = 0; i < e.store().size(); ++i) {
        const OptionDef& d = e.store().def(i);
        if (!inDisplayBlock(d) || d.val == Val::List)
            continue;
        EXPECT_EQ(e.store().value(i), e.store().normalised(i, ReadDefault(e, d))) << d.id.toStdString();
    }
    struct Known {
        const char* id;
        QVariant value;
    };
    const Known known[] = {
        {"Zgest", QString(QChar(0x2020))},
        {"Zbest2", QString(QChar(0x2021))},
        {"Zverh2", "oo"},
        {"MapBox", 8},
        {"mgLeer", true},
        {"mGMapSch", false},
        {"FillFarb", 0xD5 | (0xFF << 8) | (0xD5 << 16)},
        {"PerCtr", 3},
        {"PerGrid", QStringList{"1640", "1740", "1840"}},
        {"AlbumCss", ProgramDir + "AF_Texte/Header/StyleSheet/"},
        {"TFDOC.AbsMarke", 1},
    };
    for (const Known& k : known)
        EXPECT_EQ(e.value(k.id), k.value) << k.id;
    EXPECT_EQ(OptFileN, path);
}

TEST_F(SettingsTest, OptionFilesKeepEveryDisplayOption) {
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        TFEinst e;
        randomiseForFiles(e, rng, inDisplayBlock);
        const auto before = storedValues(e, inDisplayBlock);
        const QStringList years = e.list("PerGrid");
        const QString path = dir(QStringLiteral("optionen%1.opt").arg(seed));
        ASSERT_TRUE(e.SaveOptionFile(path));

        TFEinst fresh;
        fresh.store().resetToDesign(true);
        ASSERT_TRUE(fresh.LoadOptionFile(path));
        expectSame(before, storedValues(fresh, inDisplayBlock));
        EXPECT_EQ(fresh.list("PerGrid"), years);
        IniFile file(path);
        EXPECT_EQ(file.sections(), QStringList{"Einstellungen"});
    }
}

TEST_F(SettingsTest, TheSettingsFilesKeepEveryKey) {
    for (quint32 seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString folder = DatabaseDir;
        TFEinst e;
        TFenstList persons, documents, databases;
        e.hooks.personHistory = &persons;
        e.hooks.documentList = &documents;
        e.hooks.databaseList = &databases;
        persons.AddName("12 Müller, Anna");
        persons.AddName("3 Schmidt, Hans");
        documents.AddName("C:/Quellen/Kirchenbuch.rtf");
        databases.AddName(folder + " | " + folder);
        randomiseForFiles(e, rng, [](const OptionDef& d) { return inDatabaseFile(d) || inProgramFile(d); });
        const auto database = storedValues(e, inDatabaseFile);
        const auto program = storedValues(e, inProgramFile);
        const QStringList lists[] = {e.list("PerGrid"), e.list("DstList"), e.list("TFAbfr.ListBox3"),
                                     e.list("StringGrid1")};
        user.clearCalls();
        ASSERT_TRUE(WriteSettings(e, folder, true));
        EXPECT_TRUE(user.messages().isEmpty());

        TFEinst fresh;
        TFenstList persons2, documents2, databases2;
        fresh.hooks.personHistory = &persons2;
        fresh.hooks.documentList = &documents2;
        fresh.hooks.databaseList = &databases2;
        fresh.store().resetToDesign(true);
        ReadStartSettings(fresh);
        expectSame(program, storedValues(fresh, inProgramFile));
        EXPECT_EQ(fresh.list("StringGrid1"), lists[3]);
        EXPECT_EQ(databases2.Names(), databases.Names());

        DatabaseDir = folder;
        ReadSettings(fresh, "Vorlind.ini");
        expectSame(database, storedValues(fresh, inDatabaseFile));
        EXPECT_EQ(fresh.list("PerGrid"), lists[0]);
        EXPECT_EQ(fresh.list("DstList"), lists[1]);
        EXPECT_EQ(fresh.list("TFAbfr.ListBox3"), lists[2]);
        EXPECT_EQ(persons2.Names(), persons.Names());
        EXPECT_EQ(documents2.Names(), documents.Names());
    }
}

TEST_F(SettingsTest, MemosAndLongTextsSurviveTheDatabaseFile) {
    const QString memos[] = {
        "",
        QString(255, u'a'),
        QString(256, u'b'),
        QString(600, u'c'),
        "erste Zeile\r\nzweite Zeile\r\n",
        "Zeile\r\n9 Uhr\tmit Tab",
        "endet mit &%",
        "%9 ist kein Tab",
        "/* vertraulich */ bleibt, weil vertrauliche Texte mitgehen",
    };
    for (const QString& memo : memos) {
        SCOPED_TRACE(memo.left(40).toStdString());
        TFEinst e;
        e.setChecked("mSecret", true);
        e.setText("TFDExch.Memo2", memo);
        e.setText("Kopfzeil", memo.left(300).replace("\r\n", " "));
        ASSERT_TRUE(WriteSettings(e, DatabaseDir, true));
        TFEinst fresh;
        ReadSettings(fresh, "Vorlind.ini");
        EXPECT_EQ(fresh.text("TFDExch.Memo2"), memo);
        EXPECT_EQ(fresh.text("Kopfzeil"), e.text("Kopfzeil"));
    }
}

TEST_F(SettingsTest, ConfidentialMemoPartsStayOutUnlessWanted) {
    TFEinst e;
    e.setChecked("mSecret", false);
    e.setText("TFDExch.Memo2", "offen /*geheim*/ Ende");
    ASSERT_TRUE(WriteSettings(e, DatabaseDir, true));
    EXPECT_FALSE(fileBytes(DatabaseDir + "Vorlind.ini").contains("geheim"));
    TFEinst fresh;
    ReadSettings(fresh, "Vorlind.ini");
    EXPECT_EQ(fresh.text("TFDExch.Memo2"), "offen Ende");
}

TEST_F(SettingsTest, TheNeverWrittenFileGivesEveryDefault) {
    TFEinst e;
    QRandomGenerator rng(5);
    randomiseForFiles(e, rng, inDatabaseFile);
    DatabaseDir = dir("db/");
    ReadSettings(e, "FXXXXXX.ini");
    struct Known {
        const char* id;
        QVariant value;
    };
    const Known known[] = {
        {"CurrentPN", 1},
        {"DBStatus", false},
        {"mRel", true},
        {"ATFontGrp", 0},
        {"PersLCtr", 12},
        {"LVCtr", 53},
        {"TFormA.KGenCtr", 53},
        {"ZDintvall", 1},
        {"GenBiasBox", "1"},
        {"Forsch", "VL xxxx"},
        {"TFFOrt.N1Name", "Deutschland.db"},
        {"OptFileN", DatabaseDir + "Personen.opt"},
        {"MapOptFN", DatabaseDir + "Karten.opt"},
        {"SortFileN", DatabaseDir + "Sort1.sor"},
        {"OrtFileN", DatabaseDir + "Orte1.opt"},
        {"Delrtf", ProgramDir + "AF_Texte/Auto_gen/"},
        {"Delged", ProgramDir + "AF_Texte/Auto_gen"},
        {"Deldb", ProgramDir + "AF_Texte/Auto_gen/"},
        {"LstFileN", DatabaseDir + "ListenVorlage.lst"},
        {"TFAbfr.ProbTabFN", DatabaseDir},
        {"PageCtrlVP", "TabSheet13"},
        {"TFDExch.Edit1", "unbekannt"},
        {"TFDExch.ChrSet", 1},
        {"TFDExch.ZielGrp", 1},
        {"TFDExch.FamGrp", 2},
        {"TFDExch.NetAddress", "http://www.meine-homepage.example/"},
        {"TFCheck.ComboBox1", "(leer)"},
        {"TFCheck.QDDat", "01.01.1987"},
        {"TFCheck.FDat", "01.01.1998"},
        {"TFCheck.maxGebTauf", "0.3"},
        {"TFCheck.RufNcodBox", 3},
        {"TFAhnL.FontName", "Arial"},
        {"TFAhnL.Fontbold", true},
        {"Zgest", QString(QChar(0x2020))},
    };
    for (const Known& k : known)
        EXPECT_EQ(e.value(k.id), k.value) << k.id;
    EXPECT_EQ(GenerationOffset, 1);
    EXPECT_EQ(TimeDiagramInterval, 10);
    EXPECT_TRUE(e.text("Kopfzeil").startsWith(QChar(0x00A9)));
    EXPECT_EQ(e.items("TFCheck.ComboBox1"), QStringList{"(leer)"});
}

TEST_F(SettingsTest, SingleKeysAreReadAsTheirOwnersExpect) {
    auto readFile = [this](const QByteArray& content, TFEinst& e) {
        QFile f(DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ReadSettings(e, "Vorlind.ini");
    };
    TFEinst e;
    e.setText("PageCont1", "TabSheet8");
    e.setChecked("TFAhnL.Fontbold", true);
    readFile("[Einstellungen]\r\nATFonts=1\r\nGenBias=abc\r\nTabSheet=TabSheet99\r\nYears=6\r\nYears5=1905\r\n"
             "Zbest=b.\r\nmGMapStd=0\r\nZDintvall=7\r\nKGenCtr=200\r\nLVCtr=abc\r\n"
             "[Files]\r\nSORTFILEN=/daten/eigene.sor\r\n"
             "[DataExchange]\r\nFamGrp=0\r\nGenEdit=7\r\nGenCtr=9\r\n"
             "[ALMemo]\r\nFontbold=0\r\n[CheckFehler]\r\nComboBox1=\r\n",
             e);
    EXPECT_EQ(e.itemIndex("ATFontGrp"), 0);
    EXPECT_EQ(e.text("GenBiasBox"), "abc");
    EXPECT_EQ(GenerationOffset, 0);
    EXPECT_EQ(e.text("PageCont1"), "TabSheet8");  // no such page: the page stays
    EXPECT_EQ(e.position("PerCtr"), 6);
    EXPECT_EQ(e.list("PerGrid"), (QStringList{"1640", "1740", "1840", "1940", "1905", "2140"}));
    EXPECT_EQ(Zbest2, "b.");
    EXPECT_TRUE(e.checked("mGMapSch"));
    EXPECT_TRUE(e.checked("mgLeer"));  // every other option takes its default
    EXPECT_EQ(e.itemIndex("ZDintvall"), 1);  // 7 is no item: the interval "10" is chosen
    EXPECT_EQ(e.position("TFormA.KGenCtr"), 53);
    EXPECT_EQ(e.position("LVCtr"), 53);
    EXPECT_EQ(SortFileN, "/daten/eigene.sor");
    EXPECT_EQ(e.itemIndex("TFDExch.FamGrp"), 2);
    EXPECT_EQ(e.position("TFDExch.GenCtr"), 9);
    EXPECT_TRUE(e.checked("TFAhnL.Fontbold"));  // bold is never taken away
    EXPECT_EQ(e.text("TFCheck.ComboBox1"), "(leer)");

    readFile("[DataExchange]\r\nGenEdit=7\r\n", e);
    EXPECT_EQ(e.position("TFDExch.GenCtr"), 7);
}

TEST_F(SettingsTest, ANewDatabaseStartsWithTheCurrentOptionsButNoState) {
    TFEinst e;
    TFenstList persons;
    e.hooks.personHistory = &persons;
    persons.AddName("7 Vorige Person");
    e.setChecked("mPatT", true);
    e.setText("DocEdit", "/alt/Dokumente/");
    e.setText("JPGEdit", "/alt/Bilder/");
    CurrentPN = 77;
    OptFileN = "/alt/Personen.opt";
    const QString folder = dir("neu/");
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteSettings(e, folder, false));
    const IniFile written(folder + "Vorlind.ini");
    EXPECT_FALSE(written.sectionExists("Parameters"));
    EXPECT_FALSE(written.sectionExists("Files"));
    EXPECT_FALSE(written.sectionExists("PersList"));
    EXPECT_FALSE(written.valueExists("Einstellungen", "TabSheet"));
    EXPECT_FALSE(written.valueExists("DataExchange", "FOKODir"));

    DatabaseDir = folder;
    KeepMediaFolders = true;
    e.setText("DocEdit", "/neu/Dokumente/");
    e.setText("JPGEdit", "/neu/Bilder/");
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(CurrentPN, 1);
    EXPECT_EQ(OptFileN, folder + "Personen.opt");
    EXPECT_EQ(MapOptFN, folder + "Karten.opt");
    EXPECT_EQ(e.text("DocEdit"), "/neu/Dokumente/");  // kept for the new database
    EXPECT_EQ(e.text("JPGEdit"), "/neu/Bilder/");
    EXPECT_EQ(e.text("MapEdit"), ProgramDir + "AF_Karten/");
    EXPECT_FALSE(KeepMediaFolders);
    EXPECT_TRUE(e.checked("mPatT"));
}

TEST_F(SettingsTest, SavingUnderAnExistingNameDropsOldKeys) {
    const QString path = dir("alt.opt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Einstellungen]\r\nVeraltet=1\r\n[Anderes]\r\nBleibt=1\r\n");
    }
    TFEinst e;
    ASSERT_TRUE(e.SaveOptionFile(path));
    const IniFile saved(path);
    EXPECT_FALSE(saved.valueExists("Einstellungen", "Veraltet"));
    EXPECT_TRUE(saved.valueExists("Anderes", "Bleibt"));
    EXPECT_TRUE(saved.valueExists("Einstellungen", "Zgest"));
}

TEST_F(SettingsTest, LoadingAMissingOptionFileChangesNothing) {
    TFEinst e;
    e.setText("Zgeb", "geb.");
    OptFileN = "vorher.opt";
    EXPECT_FALSE(e.LoadOptionFile(dir("weg.opt")));
    EXPECT_EQ(user.messages(2), QStringList{dir("weg.opt") + " existiert nicht!"});
    EXPECT_EQ(e.text("Zgeb"), "geb.");
    EXPECT_EQ(OptFileN, "vorher.opt");
}

TEST_F(SettingsTest, AMissingDatabaseFolderGetsNothing) {
    TFEinst e;
    EXPECT_TRUE(WriteSettings(e, dir("gibtsnicht/"), true));
    EXPECT_FALSE(QFile::exists(dir("gibtsnicht/Vorlind.ini")));
    EXPECT_FALSE(QFile::exists(ProgramSettingsFile()));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    struct FaultReset {
        ~FaultReset() { IniFile::setWriteFaultForTesting({}); }
    } reset;
    TFEinst e;
    e.setText("Forsch", "erste");
    ASSERT_TRUE(WriteSettings(e, DatabaseDir, true));
    const QByteArray before = fileBytes(DatabaseDir + "Vorlind.ini");
    const QByteArray programBefore = fileBytes(ProgramSettingsFile());

    e.setText("Forsch", "zweite");
    e.setText("Dot_prg", "/usr/bin/dot");
    IniFile::setWriteFaultForTesting([](qint64 written) { return written > 1000; });
    EXPECT_FALSE(WriteSettings(e, DatabaseDir, true));
    EXPECT_EQ(fileBytes(DatabaseDir + "Vorlind.ini"), before);
    EXPECT_EQ(fileBytes(ProgramSettingsFile()), programBefore);
    EXPECT_EQ(user.messages(0), (QStringList{"Schreibfehler: " + ProgramSettingsFile(),
                                             "Schreibfehler: " + DatabaseDir + "Vorlind.ini"}));
}

TEST_F(SettingsTest, TheDatabaseMarkIsWrittenOnItsOwn) {
    TFEinst e;
    e.setText("Forsch", "bleibt");
    ASSERT_TRUE(WriteSettings(e, DatabaseDir, true));
    DBStatus = true;
    WriteDBStatus();
    const IniFile ini(DatabaseDir + "Vorlind.ini");
    EXPECT_TRUE(ini.readBool("Parameters", "DBStatus", false));
    EXPECT_EQ(ini.readString("Einstellungen", "Forsch", ""), "bleibt");
    DBStatus = false;
    DatabaseDir = dir("fehlt/");
    WriteDBStatus();
    EXPECT_FALSE(QFile::exists(DatabaseDir + "Vorlind.ini"));
}

TEST_F(SettingsTest, ArchiveCountersAreWrittenRightAway) {
    TFEinst e;
    e.setText("Forsch", "zu");
    ASSERT_TRUE(WriteSettings(e, DatabaseDir, true));
    e.setText("Forsch", "offen");
    e.setText("TFDExch.Edit1", "01.02.2026");
    e.setText("TFDExch.Edit10", "Sicherung10.zip");
    WriteArchiveCounters(e);
    const IniFile ini(DatabaseDir + "Vorlind.ini");
    EXPECT_EQ(ini.readString("DataExchange", "lastSave", ""), "01.02.2026");
    EXPECT_EQ(ini.readString("DataExchange", "Archiv10", ""), "Sicherung10.zip");
    EXPECT_EQ(ini.readString("Einstellungen", "Forsch", ""), "zu");
}

TEST_F(SettingsTest, InternetAddressesFallBackPerRow) {
    TFEinst e;
    ReadInternetAddresses(e);
    ASSERT_EQ(e.list("IntNetGrid").size(), kInternetAddressCount);
    for (int row = 1; row <= kInternetAddressCount; ++row)
        EXPECT_EQ(e.list("IntNetGrid").at(row - 1), DefaultInternetAddress(row));
    EXPECT_TRUE(DefaultInternetAddress(6).endsWith("/item/show/"));
    EXPECT_TRUE(DefaultInternetAddress(1).startsWith("MAILTO:"));

    QStringList rows = e.list("IntNetGrid");
    rows[6] = "https://karten.example/";
    rows[2] = "";  // cleared by the user
    e.setList("IntNetGrid", rows);
    WriteInternetAddresses(e);
    EXPECT_EQ(IniFile(InternetAddressFile()).keys("IntNet").size(), kInternetAddressCount);

    TFEinst fresh;
    ReadInternetAddresses(fresh);
    EXPECT_EQ(fresh.list("IntNetGrid"), rows);

    QFile f(InternetAddressFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[IntNet]\r\nIntNet[7]=nur sieben\r\n");
    f.close();
    ReadInternetAddresses(fresh);
    for (int row = 1; row <= kInternetAddressCount; ++row)
        EXPECT_EQ(fresh.list("IntNetGrid").at(row - 1), row == 7 ? "nur sieben" : DefaultInternetAddress(row));
}

TEST_F(SettingsTest, TheOrderOfTheKeysInAFileDoesNotMatter) {
    // Options that depend on each other, once with the dependants first and once last.
    const QByteArray lines[] = {"mInxFeld=1", "mNamen=1", "mStrInh=0", "mTUBeschr=1", "mTU=1",
                                "mQList=1",   "mDOC=1",   "KindGrp=1", "mEMemo=0",    "mVbPInx=1", "mVerbP=1"};
    QByteArray forward = "[Einstellungen]\r\n", backward = "[Einstellungen]\r\n";
    for (const QByteArray& l : lines)
        forward += l + "\r\n";
    for (auto it = std::rbegin(lines); it != std::rend(lines); ++it)
        backward += *it + "\r\n";
    QMap<QString, QVariant> results[2];
    int n = 0;
    for (const QByteArray& content : {forward, backward}) {
        QFile f(DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        TFEinst e;
        ReadSettings(e, "Vorlind.ini");
        EXPECT_TRUE(e.checked("mInxFeld"));
        EXPECT_TRUE(e.checked("mTUBeschr"));
        EXPECT_TRUE(e.checked("mQList"));
        EXPECT_TRUE(e.checked("mVbPInx"));
        results[n++] = storedValues(e, inDatabaseFile);
    }
    EXPECT_EQ(results[0], results[1]);
}
