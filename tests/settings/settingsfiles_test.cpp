// The settings files: defaults of empty files, round trips over every key, the special
// readings of single keys, and writes that fail.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "familydb/paths.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

using namespace settings;
using namespace settingstest;

namespace {

// The same predicate chooses what is randomised before a write and what is compared after the
// read. A store that the database file holds but that is missing from this list is therefore
// neither varied nor compared, and the round trip passes without having tested it.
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

// No store is named both here and in inDatabaseFile, so the round trip can compare the part each
// reader brings back separately.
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

// Display options live in option files and also count as part of the database file, so they go
// through both round trips.
bool inDisplayBlock(const OptionDef& d) { return d.store == Store::Display; }

// Random values that the readers keep as they are (a few readers normalise on purpose:
// the unused ancestor-table font setting, the fixed union records, the empty error file).
void randomiseForFiles(TFEinst& e, QRandomGenerator& rng, const std::function<bool(const OptionDef&)>& which) {
    const QString folder = e.dbState().DatabaseDir;  // before the program file's folders are random
    randomise(e, rng, which);
    // Paths as the program holds them: absolute, inside the database folder or outside it
    // (those the account keeps for the folder).
    for (int i = 0; i < e.store().size(); ++i) {
        // This runs after randomise and replaces the random texts of path options, which would not
        // look like paths.
        const OptionDef& d = e.store().def(i);
        if (!d.has(PathValue) || !which(d))
            continue;
        const QString base = rng.bounded(2) ? folder : QStringLiteral("/srv/anderswo/");
        // About half the paths are folders ending in a slash, the others files, for example
        // "/srv/anderswo/Ordner 17/Datei ä.db". The blank and the umlaut have to survive the file
        // as well.
        const QString name = QStringLiteral("Ordner %1/").arg(rng.bounded(1000)) + (rng.bounded(2) ? QString() : QStringLiteral("Datei ä.db"));
        e.setValue(d.id, base + name);
    }
    // Gives 0 or 2 and leaves out 1, which the reader turns into 0 and which would fail the round
    // trip.
    e.setItemIndex("ATFontGrp", rng.bounded(2) * 2);
    // The reader gives 2 even for a stored 0, so no other value could come back.
    e.setItemIndex("TFDExch.FamGrp", 2);
    // The text is never empty, because an empty error file reads back as "(leer)".
    e.setText("TFCheck.ComboBox1", QStringLiteral("Fehler%1.txt").arg(rng.bounded(100)));
    e.SetupPeriodGrid();
    QStringList years;
    // The list gets one year for each period that PerCtr counts, from 1500 to 2099, as the upper
    // bound of bounded is exclusive. A list of another length would not match the count stored
    // with it.
    for (int i = 0; i < e.position("PerCtr"); ++i)
        years << QString::number(rng.bounded(1500, 2100));
    e.setList("PerGrid", years);
    QStringList maps, sorts, marks;
    // The start value is drawn once and counted down, giving 0 to 4 maps. Empty lists are thus
    // among the cases, as with the sort fields below.
    for (int i = rng.bounded(0, 5); i > 0; --i)
        maps << randomText(rng) + ".jpg";
    for (int i = rng.bounded(0, 4); i > 0; --i)
        sorts << randomText(rng);
    // The grid has 112 cells, 7 times 16, and about a third of them are marked. The list always
    // has its full length, so empty cells keep their place.
    for (int i = 0; i < 7 * 16; ++i)
        marks << (rng.bounded(3) == 0 ? "X" : "");
    e.setList("DstList", maps);
    e.setList("TFAbfr.ListBox3", sorts);
    e.setList("StringGrid1", marks);
    // The rules between options run last, so that the snapshot a caller takes next already shows
    // the values they settle on. Taken earlier, it could hold combinations that do not outlast the
    // next run of the rules.
    e.ApplyRules();
}

// The comparison goes one way only: a key that only the actual values have is not reported. Values
// are compared as text, so the number 1 equals "1". A missing key reads as an empty text, and so
// does a list of several entries, which is why the callers compare lists on their own.
void expectSame(const QMap<QString, QVariant>& expected, const QMap<QString, QVariant>& actual) {
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

}  // namespace

// The display options as an option file holds them after an empty one was loaded: every
// key with the value a missing key gives, written out here key by key.
static QMap<QString, QString> displayDefaultsByKey() {
    // The keys are those of the file, which can differ from the option ids: the key "MapX" with 8
    // belongs to the option "MapBox". Writing the values out keeps the expectation independent of
    // the catalogue, so a changed default has to be changed here too.
    QMap<QString, QString> d;
    for (const char* key :
         {"Unsch",      "mgLeer",      "InOrt",      "mAlter",     "mFN2fett",  "mEmit",      "mPElt",
          "mbekVerw",   "jKoord",      "mBildBox",   "mHtmAT_mBer", "mHtmAT_mRel", "mHATeinr", "mHtmBm_mBer",
          "mHtmB_mRel", "mHtmB_farb",  "mGMapStd",   "mNFpic",     "mNFpicOvlay", "mGrAbstmg", "pArial",
          "mTU",        "mQuell",      "mKekNrn",    "mSchreibw",  "mMemoWWW",  "mQ2sp",      "bEreig",
          "elimZitat",  "mZus",        "mPatF",      "mfortlfd",   "mInxFeld",  "mInxNZus",   "mInxPLZ",
          "mImplex",    "mNoALno",     "mPGeschw",   "mZwiUeb",    "mStrInh",   "mStrEinf",   "mStrPers",
          "mStrOrte",   "mStrBeschr",  "mStrQuell",  "mStrBild",   "mAbBem",    "mLoGeb",     "mLoSter",
          "mLoKindf",   "mLoKindm",    "mOrtInx1",   "mOrtInx2",   "mOrtInx3",  "mOrtInx4",   "mOrtInx5",
          "mOrtInx6"})
        d.insert(key, "1");
    for (const char* key :
         {"mSepAlle",    "nurJahr",    "ohnZus",     "wPLZ",       "mEText",     "mEBeruf",   "mAcMMarker",
          "mBldKomm",    "pkacheln",   "pSize",      "pFill",      "pQuer",      "pKindEhen", "mGrNoNum",
          "mGrVerbP",    "mXChr",      "LabelnurJ",  "mLabelOrt",  "m2zeilig",   "mbatch",    "mbatchexec",
          "mgdot",       "pBilder",    "mHerk",      "mKekm",      "mLP",        "mPart",     "mPMemo",
          "mEMemo",      "mBMemo",     "mBild",      "mMemoDok",   "mMemoAV",    "mBiog",     "mVDOC",
          "mXDOC",       "mDOC",       "nurDOC",     "mQ3sp",      "mEQDatei",   "mKurzTit",  "mQid",
          "mQbed",       "mQBild",     "mQList",     "mONList",    "mNBList",    "mOrteListRed", "mOBeschr",
          "mLage",       "mEDatei",    "mZugehPers", "mPatT",      "mPatKind",   "mTRZ",      "mVerbP",
          "mVPElt",      "mVPMemo",    "mSecret",    "mVerw",      "mPSig",      "mPSigAbk",  "mVSig",
          "mVSigAbk",    "mStatus",    "mStatAbk",   "mForsch",    "mForschAbk", "mPN",       "mLastChg",
          "mNamen",      "mOrte",      "mBerufe",    "mPersNr",    "mSepInx",    "mBilder",   "mQbdPers",
          "mQKuerz",     "mTxtQu",     "mFNBeschr",  "mVNBeschr",  "mLPBeschr",  "mTUBeschr", "mQuBeschr",
          "mAbkBeschr",  "mLeg",       "mKarte",     "mGoogleM",   "mONL",       "mVorkP",    "mPersInx",
          "mBerufeInx",  "mOrteInx",   "mPSigInx",   "mVSigInx",   "mStatInx",   "mPatInx",   "mTrzInx",
          "mSortFd",     "mHerkInx",   "mAbsBst",    "mE2sp",      "mE3sp",      "mRegFN",    "mEheNam",
          "mNamChg",     "mInxRedu",   "mOrt3",      "mQuellInx",  "mPersListe", "mBmk",      "mPageRef",
          "mMedFilesRTF", "mAlbBilderRTF", "mAbbList", "mKennW",    "mKWList",    "mKekList",  "mFilList",
          "mGeschwList", "mEStichj",   "mStrExkurse", "mVorspann", "mMfAbst",    "mGenReg"})
        d.insert(key, "0");
    // Colours are stored as one decimal number. For "FillFarb" the shifts bind before the ors: 213
    // + 255 * 256 + 213 * 65536 gives 14024661, and that is the text expected in the file.
    const std::pair<const char*, int> numbers[] = {
        // item indexes
        {"FNGrp", 0}, {"MapX", 8}, {"Gmbild", 0}, {"AcMBild", 0}, {"WMBild", 0}, {"LPK", 0}, {"KdSel", 0},
        {"NFnumBox", 0}, {"Namen1", 0}, {"Namen2", 0}, {"Einzdpl", 0}, {"AlbumArt", 1}, {"AlbumBox1", 2},
        {"AlbumBox2", 0}, {"mFillFarb", 1}, {"FrmGrp", 0}, {"pPfeilBlk", 0}, {"pRankSep", 0}, {"pBoxWidth", 3},
        {"pEllWidth", 1}, {"pSizeSize", 4}, {"pKachRand", 2}, {"ModelGrp", 1}, {"LayoutGrp", 0}, {"KindBox", 2},
        {"PartBox", 1}, {"BildGrp", 0}, {"DokGrp", 0}, {"AVGrp", 0}, {"wwwGrp", 0}, {"QuGrp", 0}, {"QTGrp", 0},
        {"QLGrp", 0}, {"ONBox", 0}, {"AbsMarke", 1},
        // positions of the up-down controls
        {"MapXctr", 5}, {"OSMctr", 12}, {"Map24ctr", 10}, {"MMCtr", 13}, {"GmCtr", 12}, {"AcMCtr", 12},
        {"WMCtr", 12}, {"rowCtr", 4}, {"colCtr", 4}, {"h1Ctr", 650}, {"h2Ctr", 100}, {"NFpCtr", 40},
        {"GenEdit", 5}, {"ZeitCtr2", 0}, {"VorSpCtr", 5}, {"Years", 3},
        // colours, red in the lowest byte
        {"FillFarb", 0xD5 | 0xFF << 8 | 0xD5 << 16}, {"PanelMann", 0xE0 | 0xF0 << 8 | 0xFF << 16},
        {"PanelFrau", 0xFF | 0xE0 << 8 | 0xE0 << 16}, {"PanelEhe", 0xFF | 0xFF << 8 | 0xDF << 16},
    };
    for (const auto& [key, value] : numbers)
        d.insert(key, QString::number(value));
    // These values are compared as exact texts, so the form counts as well: "84.1" has a decimal
    // point. The three years match the count of 3 under "Years" above.
    const std::pair<const char*, const char*> texts[] = {
        {"FNSep", "wird"},  {"Zgeb", "*"},          {"Zget", "~"},       {"Zgest", "\u2020"}, {"Zbest", "\u2021"},
        {"Zbest2", "\u2021"}, {"Zverh", "oo"},      {"Zverh2", "oo"},    {"Zunehel", "o-o"},  {"Zschei", "o|o"},
        {"BCGrp", "v.Chr."}, {"LinkId", ""},        {"pWidth", "84.1"},  {"pHeight", "118.9"}, {"aKekEdit", "1"},
        {"EStichjT", "1919"}, {"geonameid", "2856073"}, {"Years1", "1640"}, {"Years2", "1740"}, {"Years3", "1840"},
    };
    // The daggers take several bytes in UTF-8, so reading these literals as Latin-1 would break
    // them into wrong characters.
    for (const auto& [key, value] : texts)
        d.insert(key, QString::fromUtf8(value));
    return d;
}

TEST_F(SettingsTest, AnEmptyOptionFileGivesEveryReadDefault) {
    const QString path = dir("leer.opt");
    // Opening for writing creates the file with no content, and the temporary QFile closes it
    // again at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    TFEinst e;
    bindState(e);
    QRandomGenerator rng(11);
    // The options hold random values before the load, so a default found afterwards was really set
    // by the load and is not left over from a fresh store.
    randomiseForFiles(e, rng, inDisplayBlock);
    ASSERT_TRUE(e.LoadOptionFile(path));
    // A successful load also makes the file the current option file; a failed one leaves OptFileN
    // alone.
    EXPECT_EQ(st.OptFileN, path);

    // Saved again, the file holds exactly the keys of the display options, each with its
    // default.
    const QString saved = dir("gespeichert.opt");
    ASSERT_TRUE(e.SaveOptionFile(saved));
    const IniFile file(saved);
    EXPECT_EQ(file.sections(), QStringList{"Einstellungen"});
    QMap<QString, QString> expected = displayDefaultsByKey();
    // This value depends on the program folder, so it cannot stand in the fixed table.
    expected.insert("AlbumCss", Program().ProgramDir + "AF_Texte/Header/StyleSheet/");
    // Three check boxes of the dialog that the block keeps as well, so that an option file
    // brings back their state too.
    for (const char* key : {"mVbPInx", "pCompr", "pLandscape"})
        expected.insert(key, "0");
    QMap<QString, QString> written;
    // Both sides are brought to lower case, because the spelling of a key's letters carries no
    // meaning in these files.
    for (const QString& key : file.keys("Einstellungen"))
        written.insert(key.toLower(), file.readString("Einstellungen", key, QString()));
    // First every expected key must be in the file with its value, then the loop further down
    // collects keys nobody expected. Only both directions together show that the file holds
    // exactly this set.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_TRUE(written.contains(it.key().toLower())) << "missing key " << it.key().toStdString();
        EXPECT_EQ(written.value(it.key().toLower()), it.value()) << it.key().toStdString();
    }
    QStringList unexpected;
    for (auto it = written.begin(); it != written.end(); ++it)
        if (!std::any_of(expected.keyBegin(), expected.keyEnd(), [&](const QString& k) { return k.toLower() == it.key(); }))
            unexpected << it.key();
    EXPECT_EQ(unexpected, QStringList{});

    struct Known {
        const char* id;
        QVariant value;
    };
    // Here the ids of the options are used, to show where a key ends up: "Years" sets PerCtr,
    // "Years1" to "Years3" fill PerGrid, and "mGMapStd" at 1 leaves its counterpart mGMapSch off.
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
        {"AlbumCss", Program().ProgramDir + "AF_Texte/Header/StyleSheet/"},
        {"TFDOC.AbsMarke", 1},
    };
    for (const Known& k : known)
        EXPECT_EQ(e.value(k.id), k.value) << k.id;
}

TEST_F(SettingsTest, OptionFilesKeepEveryDisplayOption) {
    // Fixed seeds make a failure repeatable, and the trace names the seed that caused it.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        TFEinst e;
        bindState(e);
        randomiseForFiles(e, rng, inDisplayBlock);
        const auto before = storedValues(e, inDisplayBlock);
        // The years are kept apart because expectSame cannot compare a list of several entries.
        const QStringList years = e.list("PerGrid");
        const QString path = dir(QStringLiteral("optionen%1.opt").arg(seed));
        ASSERT_TRUE(e.SaveOptionFile(path));

        // Reading into a second object means that a value can only match if the file carried it
        // over.
        TFEinst fresh;
        bindState(fresh);

        bindState(fresh);
        fresh.store().resetToDesign(true);
        ASSERT_TRUE(fresh.LoadOptionFile(path));
        expectSame(before, storedValues(fresh, inDisplayBlock));
        EXPECT_EQ(fresh.list("PerGrid"), years);
        IniFile file(path);
        // An option file must not pick up sections of the database file, even though both hold the
        // display options.
        EXPECT_EQ(file.sections(), QStringList{"Einstellungen"});
    }
}

TEST_F(SettingsTest, TheSettingsFilesKeepEveryKey) {
    for (quint32 seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        // A copy, because the state's own folder may be different by the time the files are read
        // back.
        const QString folder = st.DatabaseDir;
        TFEinst e;
        bindState(e);
        // The hooks point at these local lists: the writer takes their names from here, and the
        // reader fills the second set further down. With separate lists, equal names can only have
        // come through the files.
        TFenstList persons, documents, databases;
        e.hooks.personHistory = &persons;
        e.hooks.documentList = &documents;
        e.hooks.databaseList = &databases;
        persons.AddName("12 Müller, Anna");
        persons.AddName("3 Schmidt, Hans");
        documents.AddName("C:/Quellen/Kirchenbuch.rtf");
        databases.AddName(folder + " | " + folder);
        // Both groups are randomised in one go, because the single WriteSettings below writes the
        // program file as well as the database file.
        randomiseForFiles(e, rng, [](const OptionDef& d) { return inDatabaseFile(d) || inProgramFile(d); });
        const auto database = storedValues(e, inDatabaseFile);
        const auto program = storedValues(e, inProgramFile);
        const QStringList lists[] = {e.list("PerGrid"), e.list("DstList"), e.list("TFAbfr.ListBox3"),
                                     e.list("StringGrid1")};
        // Earlier messages are dropped, so that the check after the write speaks for this write
        // alone.
        user.clearCalls();
        ASSERT_TRUE(WriteSettings(e, folder, true));
        EXPECT_TRUE(user.messages().isEmpty());

        TFEinst fresh;
        bindState(fresh);

        bindState(fresh);
        TFenstList persons2, documents2, databases2;
        fresh.hooks.personHistory = &persons2;
        fresh.hooks.documentList = &documents2;
        fresh.hooks.databaseList = &databases2;
        fresh.store().resetToDesign(true);
        // The program file is read first, as at a start of the program. It brings the grid marks
        // and the list of databases; the other lists and both histories come with the database
        // file.
        ReadStartSettings(fresh);
        expectSame(program, storedValues(fresh, inProgramFile));
        EXPECT_EQ(fresh.list("StringGrid1"), lists[3]);
        EXPECT_EQ(databases2.Names(), databases.Names());

        // ReadSettings looks for the file in the state's database folder, so the folder is put
        // back after the start settings have been read.
        st.DatabaseDir = folder;
        ReadSettings(fresh, "Vorlind.ini");
        expectSame(database, storedValues(fresh, inDatabaseFile));
        EXPECT_EQ(fresh.list("PerGrid"), lists[0]);
        EXPECT_EQ(fresh.list("DstList"), lists[1]);
        EXPECT_EQ(fresh.list("TFAbfr.ListBox3"), lists[2]);
        EXPECT_EQ(persons2.Names(), persons.Names());
        EXPECT_EQ(documents2.Names(), documents.Names());
    }
}

TEST_F(SettingsTest, CountsBeyondWhatTheDatabaseFileHoldsReadOnlyWhatIsThere) {
    // Counts near the end of int in a damaged or hostile file: the reading ends with the keys
    // the file holds instead of looping for ever.
    {
        // The inner block closes the file, so its content is on disk before ReadSettings opens it.
        QFile f(st.DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The value 2147483647 is the largest int, so a loop with an int counter running while i
        // <= count could never end. The maps are numbered from 0, the sort fields and the memo's
        // pieces from 1, and each list has just one entry behind its huge count.
        f.write("[Karten]\r\nAnzahl=2147483647\r\nKarte0=Baden.jpg\r\n"
                "[Einstellungen]\r\nSortCount=2147483647\r\nSort1=FName\r\n"
                "[DataExchange]\r\nMemo2Txt_cnt=2147483647\r\nMemo2Txt_1=%M%Notiz\r\n");
    }
    TFEinst e;
    bindState(e);
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(e.list("DstList"), QStringList{"Baden.jpg"});
    EXPECT_EQ(e.list("TFAbfr.ListBox3"), QStringList{"FName"});
    // The mark "%M%" at the start of the stored piece belongs to the file format and must not show
    // up in the memo.
    EXPECT_EQ(e.text("TFDExch.Memo2"), "Notiz");
    // Writing over such a file drops the old numbered keys without walking the whole range.
    IniFile ini(st.DatabaseDir + "Vorlind.ini");
    // One new entry replaces the one behind the huge count. Reading it back from the same object
    // shows that the count was replaced too, without a save in between.
    WriteSortList(ini, "Einstellungen", {"PN"});
    WriteLongIniString(ini, "DataExchange", "Memo2Txt", "neu");
    EXPECT_EQ(ReadSortList(ini, "Einstellungen"), QStringList{"PN"});
    EXPECT_EQ(ReadLongIniString(ini, "DataExchange", "Memo2Txt"), "neu");
}

TEST_F(SettingsTest, MemosAndLongTextsSurviveTheDatabaseFile) {
    // The lengths 255 and 256 lie on both sides of a likely field width, and 600 goes well beyond
    // it. The texts with "&%", "%9", tabs and line breaks look like marks of the stored form and
    // still have to come back exactly as typed.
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
        bindState(e);
        e.setChecked("mSecret", true);
        e.setText("TFDExch.Memo2", memo);
        // The header is a single line, so its line breaks become blanks. It is compared with what
        // the store kept, not with the memo, as the store may cut a long text.
        e.setText("Kopfzeil", memo.left(300).replace("\r\n", " "));
        ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
        TFEinst fresh;
        bindState(fresh);
        ReadSettings(fresh, "Vorlind.ini");
        EXPECT_EQ(fresh.text("TFDExch.Memo2"), memo);
        EXPECT_EQ(fresh.text("Kopfzeil"), e.text("Kopfzeil"));
    }
}

TEST_F(SettingsTest, ConfidentialMemoPartsStayOutUnlessWanted) {
    TFEinst e;
    bindState(e);
    e.setChecked("mSecret", false);
    e.setText("TFDExch.Memo2", "offen /*geheim*/ Ende");
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    // The bytes of the file are searched, so the text must really be absent and not merely be
    // hidden when read.
    EXPECT_FALSE(fileBytes(st.DatabaseDir + "Vorlind.ini").contains("geheim"));
    TFEinst fresh;
    bindState(fresh);
    ReadSettings(fresh, "Vorlind.ini");
    EXPECT_EQ(fresh.text("TFDExch.Memo2"), "offen Ende");
}

TEST_F(SettingsTest, TheNeverWrittenFileGivesEveryDefault) {
    TFEinst e;
    bindState(e);
    QRandomGenerator rng(5);
    // Random values beforehand make sure that a missing file resets the options instead of leaving
    // them as they are.
    randomiseForFiles(e, rng, inDatabaseFile);
    // The folder is set after the random values, as the expected paths below are built from it.
    st.DatabaseDir = dir("db/");
    ReadSettings(e, "FXXXXXX.ini");
    struct Known {
        const char* id;
        QVariant value;
    };
    // Files that belong to a database are expected in its folder. "Delged" is kept without the
    // closing slash that the other output folders have, hence chopped(1).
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
        {"OptFileN", st.DatabaseDir + "Personen.opt"},
        {"MapOptFN", st.DatabaseDir + "Karten.opt"},
        {"SortFileN", st.DatabaseDir + "Sort1.sor"},
        {"OrtFileN", st.DatabaseDir + "Orte1.opt"},
        // Generated files go to the user's data folder, never into the program folder.
        {"Delrtf", familydb::defaultOutputDir()},
        {"Delged", familydb::defaultOutputDir().chopped(1)},
        {"Deldb", familydb::defaultOutputDir()},
        {"FOKODir", familydb::defaultOutputDir()},
        {"LstFileN", st.DatabaseDir + "ListenVorlage.lst"},
        {"TFAbfr.ProbTabFN", st.DatabaseDir},
        {"PageCtrlVP", "TabSheet13"},
        {"TFDExch.Edit1", "unbekannt"},
        {"TFDExch.ChrSet", 2},  // UTF-8: every letter survives the export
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
    EXPECT_EQ(e.text("GenBiasBox"), "1");
    // The option holds the index 1 while the text shown is "10"; both are checked, so a shifted
    // item list shows as well.
    EXPECT_EQ(e.selectedText("ZDintvall"), "10");
    // Only the sign is compared, because the name after it depends on the account that runs the
    // test.
    EXPECT_TRUE(e.text("Kopfzeil").startsWith(QChar(0x00A9)));
    EXPECT_EQ(e.items("TFCheck.ComboBox1"), QStringList{"(leer)"});
}

// The header line a database never stored signs with the researcher of its contact page,
// read from the same file; a stored line stays as the user wrote it.
TEST_F(SettingsTest, AHeaderLineNeverStoredNamesTheResearcher) {
    struct Case {
        const char* storedLine;  // nullptr: no key
        QString expected;
    };
    const Case cases[] = {
        {nullptr, QStringLiteral("© Anna Wörle")},
        {"© Familie Kern", QStringLiteral("© Familie Kern")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLine ? c.storedLine : "(none)");
        // The file of the pass before is removed, so that the new one holds only the keys written
        // here.
        QFile::remove(st.DatabaseDir + "Vorlind.ini");
        {
            IniFile ini(st.DatabaseDir + "Vorlind.ini");
            ini.writeString("DataExchange", "Vorname", QStringLiteral("Anna"));
            ini.writeString("DataExchange", "Nachname", QStringLiteral("Wörle"));
            if (c.storedLine)
                ini.writeString("Einstellungen", "Kopfzeile", QString::fromUtf8(c.storedLine));
            // The save is asserted, because without the file the read would give defaults and the
            // failure would point at the wrong place. The block ends before the file is read.
            ASSERT_TRUE(ini.trySave());
        }
        TFEinst e;
        bindState(e);
        ReadSettings(e, "Vorlind.ini");
        // Confirms that the name itself arrived, so a wrong header line below is a matter of the
        // signature and not of the contact page.
        EXPECT_EQ(e.text("TFDExch.Nachname"), QStringLiteral("Wörle"));
        EXPECT_EQ(e.text("Kopfzeil"), c.expected);
    }
}

// The name typed on the contact page signs a header line still at its signature; a line the
// user wrote stays.
TEST_F(SettingsTest, TheHeaderLineFollowsTheResearcherAsTyped) {
    TFEinst e;
    bindState(e);
    // This is the signature used as long as the contact page has no surname: the sign, a blank and
    // the name of the account.
    const QString account = QChar(0x00A9) + QStringLiteral(" ") + CopyrightUserName();
    e.setText("Kopfzeil", account);
    e.setText("TFDExch.Vorname", QStringLiteral("Anna"));
    // The surname arrives letter by letter, as from the keyboard. After "W" the line must still
    // count as a signature, or it would stop at "© Anna W" instead of following to "© Anna Wörle".
    for (const QString& typed : {QStringLiteral("W"), QStringLiteral("Wö"), QStringLiteral("Wörle")})
        e.setText("TFDExch.Nachname", typed);
    EXPECT_EQ(e.text("Kopfzeil"), QStringLiteral("© Anna Wörle"));
    // Without a surname the line returns to the account's signature, although the first name is
    // still filled in.
    e.setText("TFDExch.Nachname", QString());
    EXPECT_EQ(e.text("Kopfzeil"), account);

    // This line begins with the same sign but matches no signature, so a new surname must leave it
    // alone.
    e.setText("Kopfzeil", QStringLiteral("© Familie Kern"));
    e.setText("TFDExch.Nachname", QStringLiteral("Wörle"));
    EXPECT_EQ(e.text("Kopfzeil"), QStringLiteral("© Familie Kern"));
}

TEST_F(SettingsTest, SingleKeysAreReadAsTheirOwnersExpect) {
    // Each call replaces the whole file and closes it before the read. The ASSERT inside only
    // leaves the lambda, not the test.
    auto readFile = [this](const QByteArray& content, TFEinst& e) {
        QFile f(st.DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ReadSettings(e, "Vorlind.ini");
    };
    TFEinst e;
    bindState(e);
    // These two values are set beforehand because the file tries to change them and must not
    // succeed: one by naming a page that does not exist, the other by switching bold off.
    e.setText("PageCont1", "TabSheet8");
    e.setChecked("TFAhnL.Fontbold", true);
    readFile("[Einstellungen]\r\nATFonts=1\r\nGenBias=abc\r\nTabSheet=TabSheet99\r\nYears=6\r\nYears5=1905\r\n"
             "Zbest=b.\r\nmGMapStd=0\r\nZDintvall=7\r\nKGenCtr=200\r\nLVCtr=abc\r\n"
             "[Files]\r\nSORTFILEN=eigene.sor\r\n"
             "[DataExchange]\r\nFamGrp=0\r\nGenEdit=7\r\nGenCtr=9\r\n"
             "[ALMemo]\r\nFontbold=0\r\n[CheckFehler]\r\nComboBox1=\r\n",
             e);
    EXPECT_EQ(e.itemIndex("ATFontGrp"), 0);
    EXPECT_EQ(e.text("GenBiasBox"), "abc");
    EXPECT_EQ(e.text("PageCont1"), "TabSheet8");  // no such page: the page stays
    EXPECT_EQ(e.position("PerCtr"), 6);
    // Six periods are asked for, but only the fifth has a year. The others take their defaults,
    // which rise by 100 from 1640, so the fifth is 1905 instead of 2040 and the sixth still 2140.
    EXPECT_EQ(e.list("PerGrid"), (QStringList{"1640", "1740", "1840", "1940", "1905", "2140"}));
    // The file has no key of its own for the second sign, which therefore follows "Zbest" instead
    // of taking the dagger.
    EXPECT_EQ(e.text("Zbest2"), "b.");
    // The key says the opposite of this box: "mGMapStd" at 0 switches mGMapSch on.
    EXPECT_TRUE(e.checked("mGMapSch"));
    EXPECT_TRUE(e.checked("mgLeer"));  // every other option takes its default
    EXPECT_EQ(e.itemIndex("ZDintvall"), 1);  // 7 is no item: the interval "10" is chosen
    // Neither the 200 for this counter nor the "abc" for the next is kept; both fall back to their
    // default 53.
    EXPECT_EQ(e.position("TFormA.KGenCtr"), 53);
    EXPECT_EQ(e.position("LVCtr"), 53);
    // The key is found in spite of its capitals, and a bare file name is completed with the
    // database folder.
    EXPECT_EQ(st.SortFileN, st.DatabaseDir + "eigene.sor");
    EXPECT_EQ(e.itemIndex("TFDExch.FamGrp"), 2);
    // Where both keys are present, "GenCtr" with 9 wins over "GenEdit" with 7.
    EXPECT_EQ(e.position("TFDExch.GenCtr"), 9);
    EXPECT_TRUE(e.checked("TFAhnL.Fontbold"));  // bold is never taken away
    EXPECT_EQ(e.text("TFCheck.ComboBox1"), "(leer)");

    readFile("[DataExchange]\r\nGenEdit=7\r\n", e);
    // With "GenEdit" alone its value is taken, so files that hold only that key still set the
    // counter.
    EXPECT_EQ(e.position("TFDExch.GenCtr"), 7);
}

TEST_F(SettingsTest, ANewDatabaseStartsWithTheCurrentOptionsButNoState) {
    TFEinst e;
    bindState(e);
    TFenstList persons;
    e.hooks.personHistory = &persons;
    persons.AddName("7 Vorige Person");
    e.setChecked("mPatT", true);
    e.setText("DocEdit", "/alt/Dokumente/");
    e.setText("JPGEdit", "/alt/Bilder/");
    // The number and the option file belong to the present database. They must turn up neither in
    // the new file nor after it has been read.
    st.CurrentPN = 77;
    st.OptFileN = "/alt/Personen.opt";
    const QString folder = dir("neu/");
    QDir().mkpath(folder);
    // The last argument is false for a new database: the options are written, but the sections and
    // keys that hold the state of the present one are left out, as the checks below show.
    ASSERT_TRUE(WriteSettings(e, folder, false));
    const IniFile written(folder + "Vorlind.ini");
    EXPECT_FALSE(written.sectionExists("Parameters"));
    EXPECT_FALSE(written.sectionExists("Files"));
    EXPECT_FALSE(written.sectionExists("PersList"));
    EXPECT_FALSE(written.valueExists("Einstellungen", "TabSheet"));
    EXPECT_FALSE(written.valueExists("DataExchange", "FOKODir"));

    st.DatabaseDir = folder;
    // The request holds for a single read: ReadSettings clears it, which is checked at the end.
    st.KeepMediaFolders = true;
    // These folders are set only after the write, so they cannot have come from the file; finding
    // them after the read proves that they were kept.
    e.setText("DocEdit", "/neu/Dokumente/");
    e.setText("JPGEdit", "/neu/Bilder/");
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(st.CurrentPN, 1);
    EXPECT_EQ(st.OptFileN, folder + "Personen.opt");
    EXPECT_EQ(st.MapOptFN, folder + "Karten.opt");
    EXPECT_EQ(e.text("DocEdit"), "/neu/Dokumente/");  // kept for the new database
    EXPECT_EQ(e.text("JPGEdit"), "/neu/Bilder/");
    // The map folder is not among the kept ones and takes its default in the program folder.
    EXPECT_EQ(e.text("MapEdit"), Program().ProgramDir + "AF_Karten/");
    EXPECT_FALSE(st.KeepMediaFolders);
    // The default of this option is off, so finding it on shows that the new file carried it over.
    EXPECT_TRUE(e.checked("mPatT"));
}

// A new database whose user declined folders of its own keeps the media folders of the
// database before; in a session that had none, the folders are the defaults, never the
// edits' design texts ("DocEdit").
TEST_F(SettingsTest, KeptMediaFoldersAreFoldersNotTheEditsNames) {
    TFEinst e;
    bindState(e);
    // The test rests on this starting point: without the design text in the edit, the case of a
    // session that never had media folders would not be tested.
    ASSERT_EQ(e.text("DocEdit"), "DocEdit") << "the design text of a fresh store";
    const QString folder = dir("neu2/");
    QDir().mkpath(folder);
    st.DatabaseDir = folder;
    st.KeepMediaFolders = true;
    // Only this edit gets a real folder, so a single read shows both outcomes: one folder kept,
    // two replaced by defaults.
    e.setText("JPGEdit", "/alt/Bilder/");
    ReadSettings(e, "Vorlind.ini");
    struct Case {
        const char* id;
        QString folder;
    } cases[] = {
        {"DocEdit", Program().ProgramDir + "AF_Texte/Dokumente/"},
        {"WAVEdit", Program().ProgramDir + "AF_Audios/"},
        {"JPGEdit", "/alt/Bilder/"},  // a folder the user had is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.text(c.id), c.folder) << c.id;
    EXPECT_FALSE(st.KeepMediaFolders);
}

TEST_F(SettingsTest, SavingUnderAnExistingNameDropsOldKeys) {
    const QString path = dir("alt.opt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Einstellungen]\r\nVeraltet=1\r\n[Anderes]\r\nBleibt=1\r\n");
    }
    TFEinst e;
    bindState(e);
    ASSERT_TRUE(e.SaveOptionFile(path));
    // Only the section of the options is written anew. "Veraltet" disappears with its old content,
    // while a foreign section in the same file remains.
    const IniFile saved(path);
    EXPECT_FALSE(saved.valueExists("Einstellungen", "Veraltet"));
    EXPECT_TRUE(saved.valueExists("Anderes", "Bleibt"));
    EXPECT_TRUE(saved.valueExists("Einstellungen", "Zgest"));
}

TEST_F(SettingsTest, LoadingAMissingOptionFileChangesNothing) {
    TFEinst e;
    bindState(e);
    e.setText("Zgeb", "geb.");
    st.OptFileN = "vorher.opt";
    // The failure shows in the result and in a message to the user; the options and the name of
    // the current option file stay as they were.
    EXPECT_FALSE(e.LoadOptionFile(dir("weg.opt")));
    EXPECT_EQ(user.messages(2), QStringList{dir("weg.opt") + " existiert nicht!"});
    EXPECT_EQ(e.text("Zgeb"), "geb.");
    EXPECT_EQ(st.OptFileN, "vorher.opt");
}

TEST_F(SettingsTest, AMissingDatabaseFolderGetsNothing) {
    TFEinst e;
    bindState(e);
    // A missing folder does not count as a failed write: the result is true and there is no
    // message. The program file is not written either, and the folder is not created.
    EXPECT_TRUE(WriteSettings(e, dir("gibtsnicht/"), true));
    EXPECT_FALSE(QFile::exists(dir("gibtsnicht/Vorlind.ini")));
    EXPECT_FALSE(QFile::exists(ProgramSettingsFile()));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    // The fault is set for the whole IniFile class, not for one object. The destructor removes it
    // even when an ASSERT leaves the test early, so the tests that follow can write again.
    struct FaultReset {
        ~FaultReset() { IniFile::setWriteFaultForTesting({}); }
    } reset;
    TFEinst e;
    bindState(e);
    e.setText("Forsch", "erste");
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    // The bytes of a complete write are kept for comparison, as a half-written file could still be
    // read without any complaint.
    const QByteArray before = fileBytes(st.DatabaseDir + "Vorlind.ini");
    const QByteArray programBefore = fileBytes(ProgramSettingsFile());

    // The content has to differ from the first write, otherwise unchanged bytes would prove
    // nothing.
    e.setText("Forsch", "zweite");
    e.setText("Dot_prg", "/usr/bin/dot");
    // The fault strikes only once more than 1000 bytes are out, so the write breaks off in the
    // middle and not at the opening of the file.
    IniFile::setWriteFaultForTesting([](qint64 written) { return written > 1000; });
    EXPECT_FALSE(WriteSettings(e, st.DatabaseDir, true));
    EXPECT_EQ(fileBytes(st.DatabaseDir + "Vorlind.ini"), before);
    EXPECT_EQ(fileBytes(ProgramSettingsFile()), programBefore);
    // Both files are attempted even though the first one fails, and each is reported by its own
    // message, the program file first.
    EXPECT_EQ(user.messages(0), (QStringList{"Schreibfehler: " + ProgramSettingsFile(),
                                             "Schreibfehler: " + st.DatabaseDir + "Vorlind.ini"}));
}

TEST_F(SettingsTest, TheDatabaseMarkIsWrittenOnItsOwn) {
    TFEinst e;
    bindState(e);
    e.setText("Forsch", "bleibt");
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    st.DBStatus = true;
    // Writes the mark into the existing file without a full save, so the other keys must come
    // through unchanged.
    WriteDBStatus(st);
    const IniFile ini(st.DatabaseDir + "Vorlind.ini");
    EXPECT_TRUE(ini.readBool("Parameters", "DBStatus", false));
    EXPECT_EQ(ini.readString("Einstellungen", "Forsch", ""), "bleibt");
    st.DBStatus = false;
    // With a folder that does not exist, the call must not leave a file behind.
    st.DatabaseDir = dir("fehlt/");
    WriteDBStatus(st);
    EXPECT_FALSE(QFile::exists(st.DatabaseDir + "Vorlind.ini"));
}

TEST_F(SettingsTest, ArchiveCountersAreWrittenRightAway) {
    TFEinst e;
    bindState(e);
    e.setText("Forsch", "zu");
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    // This change is deliberately not saved. The old "zu" in the file at the end shows that
    // writing the counters does not carry other open edits along.
    e.setText("Forsch", "offen");
    e.setText("TFDExch.Edit1", "01.02.2026");
    e.setText("TFDExch.Edit10", "Sicherung10.zip");
    ASSERT_TRUE(WriteArchiveCounters(e));
    const IniFile ini(st.DatabaseDir + "Vorlind.ini");
    EXPECT_EQ(ini.readString("DataExchange", "lastSave", ""), "01.02.2026");
    EXPECT_EQ(ini.readString("DataExchange", "Archiv10", ""), "Sicherung10.zip");
    EXPECT_EQ(ini.readString("Einstellungen", "Forsch", ""), "zu");
}

TEST_F(SettingsTest, InternetAddressesFallBackPerRow) {
    TFEinst e;
    bindState(e);
    ReadInternetAddresses(e);
    // Without a file every row has its built-in address: e-mail addresses with their prefix,
    // web addresses of the plain web protocol with the path the service needs (the hosts
    // are free to choose).
    const char* const forms[18] = {
        "MAILTO:", "MAILTO:", "",    "MAILTO:",      "",     "/item/show/",        "/maps/map.adp", "/maps/",
        "/map.aspx", "",      "/maps", "/maps/",     "/",    "/karten/absolut/",   "/",             "/",
        "/bayernatlas/", "/",
    };
    const QStringList defaults = e.list("IntNetGrid");
    ASSERT_EQ(defaults.size(), 18);
    for (int row = 1; row <= 18; ++row) {
        SCOPED_TRACE(row);
        const QString address = defaults.at(row - 1);
        const QString form = QString::fromLatin1(forms[row - 1]);
        if (form == "MAILTO:") {
            EXPECT_TRUE(address.startsWith(form) && address.contains(u'@')) << address.toStdString();
            continue;
        }
        ASSERT_TRUE(address.startsWith("http://")) << address.toStdString();
        const QString afterHost = address.mid(7).section(u'/', 1);  // the path without its first slash
        EXPECT_FALSE(address.mid(7).section(u'/', 0, 0).isEmpty()) << "a host";
        if (form.isEmpty())
            EXPECT_TRUE(afterHost.isEmpty()) << address.toStdString();
        else
            EXPECT_EQ(u'/' + afterHost, form);
    }

    QStringList rows = e.list("IntNetGrid");
    // The list counts from 0 and the rows from 1, so this is row 7 and the next one row 3.
    rows[6] = "https://karten.example/";
    rows[2] = "";  // cleared by the user
    e.setList("IntNetGrid", rows);
    WriteInternetAddresses(e);
    // All 18 keys are written, the cleared row included. A missing key would bring back the
    // built-in address at the next read.
    EXPECT_EQ(IniFile(InternetAddressFile()).keys("IntNet").size(), 18);

    TFEinst fresh;
    bindState(fresh);
    ReadInternetAddresses(fresh);
    EXPECT_EQ(fresh.list("IntNetGrid"), rows);

    QFile f(InternetAddressFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // With a single key in the file, the other rows must return to their built-in addresses,
    // although this object still held the rows read before.
    f.write("[IntNet]\r\nIntNet[7]=nur sieben\r\n");
    f.close();
    ReadInternetAddresses(fresh);
    for (int row = 1; row <= 18; ++row)
        EXPECT_EQ(fresh.list("IntNetGrid").at(row - 1), row == 7 ? "nur sieben" : defaults.at(row - 1));
}

TEST_F(SettingsTest, TheOrderOfTheKeysInAFileDoesNotMatter) {
    // Options that depend on each other, once with the dependants first and once last.
    const QByteArray lines[] = {"mInxFeld=1", "mNamen=1", "mStrInh=0", "mTUBeschr=1", "mTU=1",
                                "mQList=1",   "mDOC=1",   "KindGrp=1", "mEMemo=0",    "mVbPInx=1", "mVerbP=1"};
    // The same lines are joined once in the given order and once reversed, so whichever of two
    // dependent options is read first in one pass is read last in the other.
    QByteArray forward = "[Einstellungen]\r\n", backward = "[Einstellungen]\r\n";
    for (const QByteArray& l : lines)
        forward += l + "\r\n";
    for (auto it = std::rbegin(lines); it != std::rend(lines); ++it)
        backward += *it + "\r\n";
    QMap<QString, QVariant> results[2];
    int n = 0;
    for (const QByteArray& content : {forward, backward}) {
        QFile f(st.DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Each pass starts with a new object, so nothing read in the first can help the second.
        TFEinst e;
        bindState(e);
        ReadSettings(e, "Vorlind.ini");
        // These checks go with the comparison at the end: if both orders lost an option in the
        // same way, the results would still be equal.
        EXPECT_TRUE(e.checked("mInxFeld"));
        EXPECT_TRUE(e.checked("mTUBeschr"));
        EXPECT_TRUE(e.checked("mQList"));
        EXPECT_TRUE(e.checked("mVbPInx"));
        results[n++] = storedValues(e, inDatabaseFile);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(SettingsTest, StoredTextsKeepMoreThanTheTypingLimit) {
    // The researcher sign may be typed with 10 characters, but a file written with a
    // wider field keeps its value through a read and a write.
    const QString sign = "ABCDEFGHIJKLMNO";
    {
        IniFile ini(st.DatabaseDir + "Vorlind.ini");
        ini.writeString("Einstellungen", "Forsch", sign);
        ini.save();
    }
    TFEinst e;
    bindState(e);
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(e.text("Forsch"), sign);
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    EXPECT_EQ(IniFile(st.DatabaseDir + "Vorlind.ini").readString("Einstellungen", "Forsch", ""), sign);

    // Beyond the field's width a stored value is cut; typing stops at the typing limit.
    e.setText("Forsch", QString(30, u'x'));
    // Set by the program, 30 characters are cut to 20; entered by the user, 13 characters are cut
    // to 10.
    EXPECT_EQ(e.text("Forsch"), QString(20, u'x'));
    e.userSet("Forsch", "1234567890123");
    EXPECT_EQ(e.text("Forsch"), "1234567890");
}

TEST_F(SettingsTest, ANewDatabaseDoesNotInheritBackupDates) {
    TFEinst e;
    bindState(e);
    e.setText("TFDExch.Edit1", "01.02.2026");
    e.setText("TFDExch.Edit2", "03.04.2026");
    // The first write, with state, puts both dates into the present database's file. The second
    // goes to the new folder without state and must leave them out.
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    const QString folder = dir("neu/");
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteSettings(e, folder, false));
    const IniFile written(folder + "Vorlind.ini");
    EXPECT_FALSE(written.valueExists("DataExchange", "lastSave"));
    EXPECT_FALSE(written.valueExists("DataExchange", "lastRest"));
    st.DatabaseDir = folder;
    // The edits still hold the old dates at this point, so the read has to replace them although
    // the file has no keys for them.
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(e.text("TFDExch.Edit1"), "unbekannt");
    EXPECT_EQ(e.text("TFDExch.Edit2"), "unbekannt");
}
