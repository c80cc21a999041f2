// Options of other windows whose state the database settings file keeps (query expert,
// data exchange, checks, places, places reload, preview, source files, main window), and the
// program-wide values of the settings files.

#include "familydb/programcontext.h"
#include "settings/cataloguedecl.h"
#include "settings/contactpreset.h"
#include "settings/optionids.h"

namespace settings {

using namespace decl;

// Fills the option catalogue with one row per stored value: its name, its start value, and the
// store, section and key it is kept under, with the text that applies when a settings file lacks
// the key. The setPlace call names the window for the rows after it, so a row moved past the next
// setPlace belongs to another window. That matters because names such as PageControl1 recur in
// several windows. A second function does the same for values that belong to no window, many of
// them bound to members of DatabaseState. Defaults may hold placeholders in braces, which stay
// unexpanded here.
void DeclareOtherWindowOptions(Catalogue& c) {
    D d{c};

    // ---- main window
    c.setPlace("TFormA", QString(), QString());
    // The old read default 99 lies outside the range 1..53.
    d.updown("KGenCtr", QString(), 1, 53, 53, QString()).db("53");
    // Each of these four rows gives its number twice, as the start value and as the text for a
    // file without the key. Change both together, or a first start and a start with an incomplete
    // file place the window differently.
    d.globalInt("Width", nullptr, 759).keep(Store::StartSize, "Size", "759");
    d.globalInt("Height", nullptr, 526).keep(Store::StartSize, "Size", "526");
    d.globalInt("Left", nullptr, 40).keep(Store::StartSize, "Size", "40");
    d.globalInt("Top", nullptr, 0).keep(Store::StartSize, "Size", "0");

    // ---- source-file window
    c.setPlace("TFDOC", QString(), QString());
    d.combo("AbsMarke", QString(), {}, 1).opt("1");

    // ---- places reload window: the name of its regional places table
    c.setPlace("TFFOrt", QString(), QString());
    d.edit("N1Name", QString(), "Deutschland.db").db("Deutschland.db");

    // ---- places window
    c.setPlace("TFOrt", QString(), QString());
    // The ampersand in the caption marks the letter after it as the keyboard shortcut; it is not
    // part of the visible text.
    d.cb("PLZBox", "Ort mit &PLZ").keep(Store::PlacesWindow, "OrteTab", on(false));
    // The key wZusatz, not the control's name, is what stands in the file, so renaming the control
    // leaves saved values readable as long as the key stays.
    d.combo("ComboBox2", QString(), {}, 0).keep(Store::PlacesWindow, "OrteTab", "0").withKey("wZusatz");

    // ---- preview window: the font of its memo
    c.setPlace("TFAhnL", QString(), QString());
    // The font is kept as separate values in the section ALMemo, so a file may hold some of them
    // and leave the others to their defaults.
    d.globalText("FontName", nullptr, "Arial").keep(Store::PreviewFont, "ALMemo", "Arial");
    // clWindowText, the system colour of window text.
    d.globalInt("FontColor", nullptr, -16777208).keep(Store::PreviewFont, "ALMemo", "-16777208");
    d.globalInt("FontSize", nullptr, 10).keep(Store::PreviewFont, "ALMemo", "10");
    // A plain memo font until settings make it bold or italic.
    d.globalBool("Fontbold", nullptr, false).keep(Store::PreviewFont, "ALMemo", on(true));
    d.globalBool("Fontitalic", nullptr, false).keep(Store::PreviewFont, "ALMemo", on(false));

    // ---- query expert
    c.setPlace("TFAbfr", QString(), QString());
    // The key TabSheet1 looks like a page name but stands for this page control; the page name is
    // the value.
    d.pages("PageControl1", "TabSheet1").db("TabSheet1").withKey("TabSheet1").flag(DbStateOnly);
    // Key and value differ here: the entry TabSheet2 holds the open page of PageControl2, which is
    // TabSheet3 unless the file says otherwise.
    d.pages("PageControl2", "TabSheet3").db("TabSheet3").withKey("TabSheet2").flag(DbStateOnly);
    // The default is only the database folder, with no file name after it.
    d.edit("ProbTabFN", QString()).db("{DatabaseDir}").flag(DbStateOnly | PathValue);
    // The two defaults differ on purpose of the row's form: 5 is the start value within 1 to 53,
    // while a settings file without the key VFGen gives 53, the upper limit.
    d.updown("VFGenCtr", "Generationen", 1, 53, 5, QString()).db("53").withKey("VFGen");
    d.updown("NFGenCtr", "Generationen", 1, 53, 5, QString()).db("53").withKey("NFGen");
    d.combo("OrteGrp", QString(), {}, 0).db("0");
    d.cb("mHeadL", QString()).db(on(true));
    d.cb("mQuerF", QString()).db(on(true));
    // These boxes share one default, off, and have no withKey. A box that needs another default or
    // its own key has to leave the list and get its own row.
    for (const char* n : {"mFolgeVerw", "mKTabMemo", "mVorlauffett", "mEinzeilig", "mCSV", "mEinz", "mEList",
                          "mSLmAL", "mSLmNF", "mSLTab", "mSLmALHtml", "mSLmNFhtml"})
        d.cb(n, QString()).db(on(false));
    // This list goes to Store::DbSort and not to the store of the rows above, so it is not found
    // among their entries.
    d.list("ListBox3", QString()).keep(Store::DbSort, "Einstellungen", QString());

    // ---- data exchange window
    c.setPlace("TFDExch", QString(), QString());
    // As in the query expert, the keys TabSheet1 to TabSheet3 number the page controls, while the
    // values name the open pages.
    d.pages("PageControl1", "TabSheet1").exch("TabSheet1").withKey("TabSheet1");
    d.pages("PageControl2", "TabSheet1").exch("TabSheet1").withKey("TabSheet2");
    d.pages("PageControl3", "TabSheet3").exch("TabSheet3").withKey("TabSheet3");
    // The import takes the file's places over into the places table at its end ("Orte
    // übernehmen"): the one choice that keeps what the file holds of a place (its coordinates,
    // postcode and place id), and the item a settings file without the key reads.
    d.rgroup("OrtTabGroup", QString(), {}, 0).exch("0").withKey("OrtTabItem");
    d.rgroup("RadioGroup2", QString(), {}, 0).exch("0");
    // The import reads the character set from the file's header unless the user chooses one.
    d.combo("gcCharSet", QString(), {}, 0).exch("0");
    // Always shown as "Eigene Ehen-DS für Ereignisse" after reading.
    d.combo("FamGrp", QString(), {}, 2).exch("2");
    d.combo("ArtBox", QString(), {}, 0).exch("0");
    d.updown("ZeitCtr1", QString(), 0, 0, 0, QString()).exch("0");
    // The alias gives the option the second name GenEdit beside GenCtr; keep both when renaming.
    d.updown("GenCtr", QString(), 0, 0, 5, QString()).exch("5").alias("GenEdit");
    d.memo("Memo2", QString()).exch(QString()).withKey("Memo2Txt");
    // The dates belong to the database they were taken of: a new database starts "unbekannt".
    d.edit("Edit1", "Letzte Sicherung:").exch("unbekannt").withKey("lastSave").flag(DbStateOnly);
    d.edit("Edit2", "Letzte Wiederherstellung:").exch("unbekannt").withKey("lastRest").flag(DbStateOnly);
    d.edit("Edit3", QString()).exch(QString()).withKey("Proc").flag(PathValue);
    // Number 9 is left out, so the keys run Archiv4 to Archiv8 and then Archiv10. The key takes
    // its number from the control: Edit10 is stored as Archiv10.
    for (int n : {4, 5, 6, 7, 8, 10})
        d.edit("Edit" + num(n), QString()).exch(QString()).withKey("Archiv" + num(n)).flag(PathValue);
    d.cb("mSonder", QString()).exch(on(false));
    d.cb("mZwiArchiv", QString()).exch(on(false));
    d.cb("mPeriod", QString()).exch(on(false));
    d.updown("mPCtr", QString(), 0, 0, 15, QString()).exch("15");
    d.cb("mDatum", QString()).exch(on(true));
    d.cb("mZeit", QString()).exch(on(false));
    // The mEdit boxes carry the same numbers as the Archiv fields above. Those for 4 and 5 start
    // switched on, the rest in the next loop start switched off, so a new number needs an entry in
    // both places.
    for (int n : {4, 5})
        d.cb("mEdit" + num(n), QString()).exch(on(true));
    for (int n : {6, 7, 8, 10})
        d.cb("mEdit" + num(n), QString()).exch(on(false));
    // Pairs a control name with the key in the settings file, because the two are not the same for
    // every control.
    struct KeyedText {
        // Name of the control in the window; it must match the control exactly.
        const char* control;
        // Name of the entry in the settings file; changing it cuts the option off from values
        // already saved.
        const char* key;
    };
    // Three keys differ from their controls: Stat is stored as Staat, BLZ as PLZ and Platz as Ort.
    // Only the first element names its type; the loop deduces the list's element type from it, and
    // the other pairs convert to that type.
    for (const KeyedText& t : {KeyedText{"GV", "GV"}, {"MNR", "MNR"}, {"Anrede", "Anrede"}, {"Vorname", "Vorname"},
                               {"Nachname", "Nachname"}, {"Strasse", "Strasse"}, {"Stat", "Staat"}, {"BLZ", "PLZ"},
                               {"Platz", "Ort"}, {"Telefon", "Telefon"}, {"Faxx", "Faxx"}, {"Mail", "Mail"}})
        d.edit(t.control, QString()).exch(QString()).withKey(t.key);
    d.edit("NetAddress", QString()).exch(kContactHomePagePreset);
    d.combo("BasisGrp", QString(), {}, 0).exch("0");
    // Boxes that are on when the file lacks their key. Two keys differ from the control in
    // capitals only: mNo_STAT is stored as mNO_STAT and SUBMbox as SubmBox, so the pairs must not
    // be merged into one name.
    for (const KeyedText& t : {KeyedText{"nQuTab", "nQuTab"}, {"SignBox", "SignBox"}, {"mNO_FREL", "mNO_FREL"},
                               {"mNO_MREL", "mNO_MREL"}, {"mNo_STAT", "mNO_STAT"}, {"mNO_UID", "mNO_UID"},
                               {"mFOKOLebph", "mFOKOLebph"}, {"AliaBox", "AliaBox"}, {"mNamZus", "mNamZus"},
                               {"AssoBox", "AssoBox"}, {"mGODP", "mGODP"}, {"ChanBox", "ChanBox"},
                               {"SUBMbox", "SubmBox"}, {"OBJEbox", "OBJEbox"}, {"SOURBox", "SOURBox"},
                               {"MemTxt", "MemTxt"}, {"MTextsecret", "MTextsecret"}, {"BDOC", "BDOC"},
                               {"mMedFilesGC", "mMedFilesGC"}, {"mMedFilesZEZ", "mMedFilesZEZ"}, {"mXSLT", "mXSLT"}})
        d.cb(t.control, QString()).exch(on(true)).withKey(t.key);
    // Boxes that are off when the file lacks their key. Here FeldVSig is stored as FeldvSig and
    // VSigNote as VSigNOTE. Moving a box between this list and the one above changes what older
    // files without its key mean.
    for (const KeyedText& t :
         {KeyedText{"mCopyMed", "mCopyMed"}, {"mCopyDubl", "mCopyDubl"}, {"mHeadLst", "mHeadLst"},
          {"mFOKOmark", "mFOKOmark"}, {"mErwKinder", "mErwKinder"}, {"mErwEheP", "mErwEheP"},
          {"mErwVerbP", "mErwVerbP"}, {"alsALIA", "alsALIA"}, {"mMemoOBJE", "mMemoOBJE"}, {"VollSour", "VollSour"},
          {"NoteQs", "NoteQs"}, {"SinText", "SinText"}, {"MemTxtOrte", "MemTxtOrte"}, {"XDOC", "XDOC"},
          {"exSPFD", "exSPFD"}, {"mSFld", "mSFld"}, {"mOrtsDS", "mOrtsDS"}, {"mOrtsErg", "mOrtsErg"},
          {"FeldVSig", "FeldvSig"}, {"VSigNote", "VSigNOTE"}, {"VSigREFN", "VSigREFN"}, {"mHDausf", "mHDausf"},
          {"imSPFD", "imSPFD"}, {"nurListe", "nurListe"}})
        d.cb(t.control, QString()).exch(on(false)).withKey(t.key);
    // The tag of the special fields that the import recognises (four capitals).
    d.edit("SPFDEdit", QString()).exch("SPFD");
    d.combo("ChrSet", QString(), {}, 2).exch("2");
    d.rgroup("ZielGrp", QString(), {}, 1).exch("1");
    d.combo("GCL", QString(), {}, 0).exch("0");

    // ---- checks window: date of the last run and status stamp of each check
    c.setPlace("TFCheck", QString(), QString());
    d.pages("PageControl1", "TabSheet1").checks("CheckNachSchlag", "TabSheet1").withKey("TabSheet");
    // One check's entries: the section they stand in, and the keys of date and status.
    struct Check {
        const char* section;
        const char* dateKey;  // nullptr: no date
        const char* statKey;
    };
    // The entry QuellenCheck with QDDat and QDStat, for example, yields two rows in that section,
    // while MemoCheck yields only MStat.
    for (const Check& k : {Check{"CheckNachSchlag", "FDat", "FStat"}, {"CheckNachSchlag", "VDat", "VStat"},
                           {"CheckNachSchlag", "TDat", "TStat"}, {"CheckNachSchlag", "QDat", "QStat"},
                           {"CheckNachSchlag", "BDat", "BStat"}, {"CheckNachSchlag", "ODat", "OStat"},
                           {"CheckNachSchlag", "AbkDat", "AbkStat"}, {"PlausiCheck", "ADat", "AStat"},
                           {"PlausiCheck", "EDat", "EStat"}, {"PlausiCheck", "LDat", "LStat"},
                           {"PlausiCheck", "KDat", "KStat"}, {"QuellenCheck", "QZDat", "QZStat"},
                           {"QuellenCheck", "QDDat", "QDStat"}, {"MemoCheck", nullptr, "MStat"}}) {
        // A check without a date has a null key here, and no option may be built from it.
        if (k.dateKey) {
            // Wrapping both sides in QLatin1String compares the characters; comparing the bare
            // pointers would not tell reliably whether the texts are equal. Only QDDat gets the
            // 1987 default, the other dates get 1998.
            const bool older = QLatin1String(k.dateKey) == QLatin1String("QDDat");
            d.edit(k.dateKey, QString()).checks(k.section, older ? "01.01.1987" : "01.01.1998");
        }
        // Declared outside the condition, since a check without a date still has a status.
        d.edit(k.statKey, QString()).checks(k.section, "aa");
    }
    // One limit of the person checks, with its default as text, because the mask field takes text.
    struct Limit {
        const char* key;
        const char* caption;
        const char* def;
    };
    // The defaults use a decimal point, as in 0.75, whatever the language of the captions; keep
    // that form for new limits.
    for (const Limit& l : {Limit{"maxLA", "max. Lebensalter", "95"}, {"minHA", "min. Heiratsalter", "15"},
                           {"maxGebTauf", "Geburt/Taufe", "0.3"}, {"maxTodBest", "Tod/Bestattung", "0.02"},
                           {"minChild", "min. Alter", "15"}, {"maxChild", "max. Alter (Frauen)", "46"},
                           {"delChild", "min. Geburtsabstand", "0.75"}, {"maxKind", "max. Geburtsabstand", "20.0"}})
        d.mask(l.key, l.caption, QString(), QString()).checks("CheckPerson", l.def);
    // Unlike the combo rows, which hold an item number, this one holds the text itself, empty by
    // default.
    d.comboText("ComboBox1", QString(), {}, QString()).checks("CheckFehler", QString());
    // The section name is part of the file format: these three rows must spell it alike, and a new
    // spelling would leave saved values unread.
    d.rgroup("RufNcodBox", "Codierung durch", {}, 3).checks("Korrrektur", "3");
    d.rgroup("RufNGrp1", "Codierung des Rufnamens", {}, 0).checks("Korrrektur", "0");
    d.rgroup("RufNGrp2", "codierter Rufname steht", {}, 0).checks("Korrrektur", "0");
}

// Declares the values without a window. The stateText, stateInt and stateBool rows name a member
// of DatabaseState, globalText rows may pass the address of a program variable, and the remaining
// rows give only a name and a default.
void DeclareProgramWideValues(Catalogue& c) {
    D d{c};
    // Empties the place, so that these rows do not fall under the window a previous declaring
    // function set last.
    c.setPlace(QString(), QString(), QString());

    // ---- program settings file
    d.stateText("DatabaseDir", &familydb::DatabaseState::DatabaseDir).keep(Store::StartFiles, "Files", "{DefaultDatabaseDir}").withKey("DBName");
    d.stateText("LookupDir", &familydb::DatabaseState::LookupDir).keep(Store::StartFiles, "Files", "{DefaultDatabaseDir}").withKey("NSName");
    // Folder defaults end with a slash because file names are appended directly, as with the
    // default of LstFileN below.
    d.stateText("PlaceReloadDir", &familydb::DatabaseState::PlaceReloadDir)
        .keep(Store::StartFiles, "Files", "{ProgramDir}AF_Daten/AF_NLOrte/")
        .withKey("NLName");
    d.stateText("NameReloadDir", &familydb::DatabaseState::NameReloadDir)
        .keep(Store::StartFiles, "Files", "{ProgramDir}AF_Daten/AF_NLallg/")
        .withKey("NLadName");
    d.progBool(options::mBildvorMemo, false);
    d.progBool("noQuZdrag", false);
    // Stored under the key Orkus, so a search of a settings file for the option's own name finds
    // nothing.
    d.progFloat("DisclaimerDate", 0).withKey("Orkus");
    d.progFloat("OutputHintDate", 0).withKey("hwOrkus");
    d.progBool(options::ExulB, false);
    d.progBool(options::Folge1, true);
    d.progBool(options::EinrK1, true);
    // The value is the RTF control word \fs14, which counts half points, so it means 7 pt; the
    // next two rows mean 8 and 9 pt. The key fs14 names the default and stays the same when
    // another size is stored.
    d.startText("ReportFontSize1", "ALfontsize", "\\fs14").withKey("fs14");
    d.startText("ReportFontSize2", "ALfontsize", "\\fs16").withKey("fs16");
    d.startText("ReportFontSize3", "ALfontsize", "\\fs18").withKey("fs18");

    // ---- database settings file: state of the database
    d.stateInt("CurrentPN", &familydb::DatabaseState::CurrentPN, 1)
        .keep(Store::DbParameters, "Parameters", "1")
        .withKey("PN")
        .flag(DbStateOnly);
    d.stateBool("DBStatus", &familydb::DatabaseState::DBStatus, false)
        .keep(Store::DbParameters, "Parameters", on(false))
        .flag(DbStateOnly);

    // ---- database settings file: files and folders last used
    // Generated files go to the user's data folder: the program folder is read-only.
    const QString autoGen = QStringLiteral("{UserDataDir}AF_Texte/Auto_gen/");
    // The default ends in *.*, so until a file is chosen this holds a folder with a file mask, not
    // the name of an existing file. Delged and Deldbf below derive their folder from it.
    d.stateText("ImpFileN", &familydb::DatabaseState::ImpFileN).flag(PathValue).files(autoGen + "*.*");
    d.stateText("Autogen", &familydb::DatabaseState::Autogen).flag(PathValue).files(autoGen);
    d.stateText("BildListPath", &familydb::DatabaseState::BildListPath).flag(PathValue).files(autoGen + "BilderListen/");
    // The folder name contains an umlaut, so it is decoded explicitly as UTF-8; this source file
    // must stay in that encoding.
    d.stateText("NFBaumPath", &familydb::DatabaseState::NFBaumPath).flag(PathValue).files(autoGen + QString::fromUtf8("NFBäume/"));
    d.stateText("ATBaumPath", &familydb::DatabaseState::ATBaumPath).flag(PathValue).files(autoGen + QString::fromUtf8("ATBäume/"));
    d.stateText("GraphVizPath", &familydb::DatabaseState::GraphVizPath).flag(PathValue).files(autoGen);
    d.stateText("ImpName", &familydb::DatabaseState::ImpName).flag(PathValue).files(autoGen);
    d.stateText("ExpName", &familydb::DatabaseState::ExpName).flag(PathValue).files(autoGen);
    d.stateText("ExtTabName", &familydb::DatabaseState::ExtTabName).flag(PathValue).files("{DatabaseDir}");
    d.stateText("DestFileN", &familydb::DatabaseState::DestFileN).flag(PathValue).files(autoGen + "*.*");
    d.stateText("SrcFileN", &familydb::DatabaseState::SrcFileN).flag(PathValue).files("{DatabaseDir}");
    d.stateText("SQLName", &familydb::DatabaseState::SQLName).flag(PathValue).files("{ProgramDir}AF_Daten/AF_Editor/*.*");
    d.stateText("Deltxt", &familydb::DatabaseState::Deltxt).flag(PathValue).files("{DatabaseDir}");
    // Takes its default from the option Autogen and so follows a changed folder. In this block an
    // option named inside a placeholder is declared above the row that uses it.
    d.stateText("Delrtf", &familydb::DatabaseState::Delrtf).flag(PathValue).files("{opt:Autogen}");
    // Asks for the folder of ImpFileN without the closing slash, unlike the two rows after it;
    // code that appends a file name must add the slash.
    d.stateText("Delged", &familydb::DatabaseState::Delged).flag(PathValue).files("{folderNoSlash:ImpFileN}");
    d.stateText("Deldb", &familydb::DatabaseState::Deldb).flag(PathValue).files("{folder:DestFileN}");
    d.stateText("Deldbf", &familydb::DatabaseState::Deldbf).flag(PathValue).files("{folder:ImpFileN}");
    // A bare table name without a folder, which is why it lacks the PathValue flag of its
    // neighbours.
    d.stateText("KekTableName", &familydb::DatabaseState::KekTableName, "Kekule.db").files("Kekule.db").withKey("KekTab");
    d.stateText("LstFPath", &familydb::DatabaseState::LstFPath).flag(PathValue).files("{DatabaseDir}");
    // Built on LstFPath, so a changed list folder also moves this default, whereas OptFileN below
    // is built on the database folder.
    d.stateText("LstFileN", &familydb::DatabaseState::LstFileN).flag(PathValue).files("{opt:LstFPath}ListenVorlage.lst");
    d.stateText("LstFPath2", &familydb::DatabaseState::LstFPath2).flag(PathValue).files(QString());
    d.stateText("LstFileN2", &familydb::DatabaseState::LstFileN2).flag(PathValue).files(QString());
    // SaveOptionFile and LoadOptionFile set this together with OptFileN, and the dialogs for
    // option files open in it.
    d.stateText("OptFPath", &familydb::DatabaseState::OptFPath).flag(PathValue).files("{DatabaseDir}");
    // Holds the full path, not just the name; the save dialog cuts the folder off before it
    // proposes a name.
    d.stateText("OptFileN", &familydb::DatabaseState::OptFileN).flag(PathValue).files("{DatabaseDir}Personen.opt");
    d.stateText("MapOptFPath", &familydb::DatabaseState::MapOptFPath).flag(PathValue).files("{DatabaseDir}");
    d.stateText("MapOptFN", &familydb::DatabaseState::MapOptFN).flag(PathValue).files("{DatabaseDir}Karten.opt");
    d.stateText("SortFPath", &familydb::DatabaseState::SortFPath).flag(PathValue).files("{DatabaseDir}");
    // The key SortFilen differs from the option name only in its last letter's case.
    d.stateText("SortFileN", &familydb::DatabaseState::SortFileN).flag(PathValue).files("{DatabaseDir}Sort1.sor").withKey("SortFilen");
    d.stateText("OrtFPath", &familydb::DatabaseState::OrtFPath).flag(PathValue).files("{DatabaseDir}");
    d.stateText("OrtFileN", &familydb::DatabaseState::OrtFileN).flag(PathValue).files("{DatabaseDir}Orte1.opt");

    // ---- database settings file: generation limits of several windows
    d.dbInt("BS_stamm", 0);
    // Each window has a limit of its own, from 4 to 15 generations by default, so changing one row
    // leaves the others as they are.
    d.dbInt("BS_maxGen", 4);
    d.dbInt("AT_maxGen", 9);
    d.dbInt("ATA_maxGen", 10);
    d.dbInt("HtmAT_maxGen", 8);
    d.dbInt("HtmATSatz_maxGen", 15);
    d.dbInt("HtmNF_maxGen", 5);
    d.dbInt("HtmNFSatz_maxGen", 8);

    // ---- display block: the signs to restore when the Unicode signs are switched off
    d.globalText("Zbest2", nullptr, QString()).opt("{opt:Zbest}");
    d.globalText("Zverh2", nullptr, QString()).opt("{opt:Zverh}");

    // ---- data exchange: folder of the researcher-contact export
    d.stateText("FOKODir", &familydb::DatabaseState::FOKODir).exch(autoGen).flag(DbStateOnly | PathValue);

    // ---- picture viewer's last state
    d.globalText("PictureListFile", &Program().PictureListFile).keep(Store::Pictures, "Bilddaten", QString()).withKey("HTMLName").flag(PathValue);
    // Only the name of the picture, hence no PathValue; its folder is kept apart under Verz in the
    // next row.
    d.globalText("CurrentPictureName", &Program().CurrentPictureName)
        .keep(Store::Pictures, "Bilddaten", QString())
        .withKey("BildName");
    d.globalText("CurrentPictureDir", &Program().CurrentPictureDir).keep(Store::Pictures, "Bilddaten", QString()).withKey("Verz").flag(PathValue);
}

}  // namespace settings
