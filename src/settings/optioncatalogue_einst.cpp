// The controls of the settings dialog TFEinst, page by page, with what the settings files
// keep of them. Read defaults are those of the file readers; design defaults those of the
// dialog before any file has been read.

#include "settings/cataloguedecl.h"
#include "settings/settingsfiles.h"

namespace settings {

using namespace decl;

// Works as one ordered list: c.setPlace and c.setGroup set the window, page and group that stay in
// force, and each d call then declares an option for that place. The order of lines is therefore
// part of the data, and moving an option past a setPlace or setGroup puts it into another box.
// Component names must be unique within this function, because the catalogue looks up this
// dialog's options by bare component name in a hash that holds one index per id.
void DeclareSettingsDialogOptions(Catalogue& c) {
    // Adds options to the same catalogue that c places them in. The chained steps after a d call
    // work on a reference to the new OptionDef. The catalogue keeps its options in a std::vector,
    // which may move its elements when it grows, so finish each chain in its own statement and
    // hold no reference across the next declaration.
    D d{c};
    const QString E = QStringLiteral("TFEinst");

    // Pages are listed in tab order, which is not the order of the numbers in their names:
    // TabSheet7 comes second and TabSheet5 last. The component name is also the value a page
    // control stores, so renaming a page makes the names in existing settings files point nowhere,
    // while a caption can change freely.
    c.addPage("TabSheet1", "&Einstellungen", "PageCont1");
    c.addPage("TabSheet7", "Ver&zeichnisse", "PageCont1");
    c.addPage("TabSheet10", "&Internet-Adressen", "PageCont1");
    c.addPage("TabSheet12", "Verb&undene Personen", "PageCont1");
    c.addPage("TabSheet6", "Vor&belegungen", "PageCont1");
    c.addPage("TabSheet4", "&Listenvorlagen", "PageCont1");
    c.addPage("TabSheet3", "&Formatierungen", "PageCont1");
    c.addPage("TabSheet2", "&Personenlisten", "PageCont1");
    c.addPage("TabSheet17", "&Medien", "PageCont1");
    c.addPage("TabSheet8", "&Quellen", "PageCont1");
    c.addPage("TabSheet11", " &Anhänge   ", "PageCont1");
    c.addPage("TabSheet9", "Land&karten", "PageCont1");
    c.addPage("TabSheet18", "&Grafiken", "PageCont1");
    c.addPage("TabSheet19", "&Statistik", "PageCont1");
    c.addPage("TabSheet5", "Ver&schiedenes", "PageCont1");
    // These pages belong to page controls that themselves sit on a page of PageCont1: PageCtrlVP
    // on TabSheet12 and PageCont2 on TabSheet4. The third argument names the holder, and pagesOf
    // uses that name to tell the three sets apart.
    c.addPage("TabSheet13", "Per&son => Person", "PageCtrlVP");
    c.addPage("TabSheet14", "E&he => Person", "PageCtrlVP");
    c.addPage("TabSheet15", "Listenvorlage &Vorfahren", "PageCont2");
    c.addPage("TabSheet16", "Listenvorlage &Nachfahren", "PageCont2");

    // The page controls; their active pages are kept with the database state.
    c.setPlace(E, QString(), QString());
    // The value is the name of the active page, not its position, so inserting a tab does not
    // shift what a file has stored. DbStateOnly ties it to the writing of the database state, so
    // saving the settings alone leaves the stored page as it is.
    d.pages("PageCont1", "TabSheet1").db("TabSheet1").withKey("TabSheet").flag(DbStateOnly);
    c.setPlace(E, "TabSheet4", QString());
    d.pages("PageCont2", "TabSheet15").db("TabSheet15").withKey("TabSheetLV").flag(DbStateOnly);
    c.setPlace(E, "TabSheet12", QString());
    d.pages("PageCtrlVP", "TabSheet13").db("Tabsheet13").flag(DbStateOnly);

    // ---- "&Einstellungen"
    c.setPlace(E, "TabSheet1", QString());
    // db, opt and prog decide how far a value travels. db keeps it in the database settings only,
    // opt puts it in the display block that option files carry as well, and prog keeps it in the
    // program settings shared by all databases. Changing the step on an existing option moves its
    // key to another place, and values already stored under the old one are no longer found there.
    d.cb("MusikBox", "Meldungen mit Audio-Untermalung").db(on(true));
    // The file key differs from the component name only in the case of one letter. Where a withKey
    // is given, that spelling is the one in the file, so keep it even if the component is renamed.
    d.cb("Datecopy", "Datumsfelder kopieren").db(on(false)).withKey("DateCopy");
    d.cb("mMark", "mit !-Markierung").db(on(true));
    d.cb("HintBox", "Kurzhinweise anzeigen").db(on(true));
    d.cb("mNach", "Nachschl.Tabellen bei Eingabe verwenden").db(on(false));
    d.cb("mEing", "automat. Eingabeergänzung").db(on(false));
    d.cb("mEingTU", "bei Todesursachen").db(on(true));
    d.cb("mEingLP", "bei Berufen").db(on(true));
    // Editing the link fields can damage the database; it is asked for every time and
    // never carried over to the next run.
    d.cb("NumF", "Verknüpfungsfelder änderbar").flag(NotKept);
    d.cb("mTLMemo", "TabellenListe mit Memofeld").db(on(false));
    d.cb("mTLgenZeich", "TabellenListe mit genealog. Zeichen * + oo").db(on(true));
    // Off by default: a table-list value beginning with "=", "+", "-" or "@" gets an apostrophe
    // in front so that a spreadsheet shows it instead of computing it.
    d.cb("mTLFormelRoh", "TabellenListe: Formelzeichen roh ausgeben").db(on(false));
    d.cb("mSTab", "Hilfstabellen aus Listenerstellung bewahren").db(on(false));
    d.cb("dKind", "Kinder-Anzeige nachführen").db(on(true));
    // Off when the key is missing, so a database without this entry starts with connections
    // disallowed until the user ticks the box.
    d.cb("mInternet", "Internet-Verbindung zulassen").db(on(false)).withKey("Internet");
    d.cb("mUniqFil", "Datei-Vorschläge eindeutig").db(on(true));
    d.cb("mEntSp", "Automatische Entsperrung bei Eingaben").db(on(true));
    d.cb("mWORD", "Automatische Dateianzeige").db(on(true));
    // Kept in the program settings, unlike its neighbours, so scaling stays the same whichever
    // database is open.
    d.cb("mDoScale", "Skaliert").prog(on(false)).withKey("DoScale");
    d.cb("mXBild", "Vorzugsbild dauernd anzeigen").db(on(true));
    d.cb("mUauto", "autom.").db(on(false));
    d.cb("mSplit", "Ausgabedateien unterteilen").db(on(false));
    // The arguments run minimum, maximum, design position and companion edit: 100 to 10000,
    // starting at 2500, shown in Edit14. The read default is text because OptionDef keeps it as a
    // string for each value type; defaultValue converts it. Keep it inside the range.
    d.updown("SplitCtr", QString(), 100, 10000, 2500, "Edit14").db("2500");
    d.rgroup("KindGrp", "Kinder", {"aus Datenbank", "aus Ehen-Memo"}, 0).db("0");
    // Stored signs keep up to the width of the person table's "Forscher" field.
    d.edit("Forsch", QString()).withLabel("Forscher").maxLen(10).keptLen(20).db("VL xxxx");
    // The read default is a placeholder, not a finished text. defaultValue leaves it unresolved,
    // so whoever takes the default from the catalogue has to fill in {HeaderLine} before showing
    // or storing it.
    d.edit("Kopfzeil", QString()).db("{HeaderLine}").withKey("Kopfzeile");
    d.cb("mKopfZeil", "Kopfzeile in Dokumenten").db(on(false));
    d.cb("oLeb", "Personen unterdrücken").db(on(false));
    // The value is the item index, so the order of the items is part of the file format. The
    // stored "1" means "Länder-Archivgesetz"; putting a new item in front would turn it into "ab
    // eingest. Geb.-Jahr". Add new items at the end.
    d.combo("ArchGesBox", QString(),
            {"ab eingest. Geb.-Jahr", "Länder-Archivgesetz", "Bundesarchivgesetz", "A.-Ges. kathol. Kirche"}, 1)
        .db("1")
        .withKey("mArchGes");
    d.edit("Edit1", QString(), "1900").withLabel("ab Geb.-Jahr").db("1900").withKey("LebDat");
    d.cb("mPunt", "markierte Personen").db(on(false));
    d.cb("mPersName", "nur Personenname").db(on(false));
    // Two defaults apply at different moments. The design text holds before any settings file is
    // read; the read default replaces it once a file has been read that lacks the key. They may
    // differ, as they do here, so changing one does not change the other.
    d.edit("PersUnt", QString(), "==Person unterdrückt==").db("***Datenschutz!***");
    c.setGroup("HistoryListen-Länge");
    // Design position 5 and read default 12 are both within 2 to 64. After reading a file without
    // the key the list length is 12, not 5.
    d.updown("PersLCtr", QString(), 2, 64, 5, "PersLen").withLabel("Personen").db("12");
    // This length goes to the "DBList" section of the program settings instead of the database
    // settings, since the list of databases spans all of them. The two counters around it are kept
    // per database.
    d.updown("DateiLCtr", QString(), 2, 64, 16, "DateiLen")
        .withLabel("Datenbanken")
        .keep(Store::StartDBList, "DBList", "8");
    d.updown("DocLCtr", QString(), 2, 64, 5, "DocLen").withLabel("Dok.-Anzeige").db("12");
    c.setGroup("Familienname");
    d.combo("FNGrp", QString(), {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"}, 0).opt("0");
    // A text-valued combo: the word itself is stored, so items may be reordered without harm to
    // existing files, but rewording an item leaves the old word in them. A missing key gives
    // "wird", while the dialog starts with "alias".
    d.comboText("FNSep", QString(), {"alias", "früher", "gen.", "nachher", "später", "war", "wird"}, "alias")
        .withLabel("Teiler")
        .opt("wird");
    d.cb("mSepAlle", "alle").opt(on(false));
    c.setGroup(QString());
    // Also text-valued, although the items are digits. Text and index agree here only because the
    // items are "0", "1", "2" in that order; a list starting at "1" would make them differ.
    d.comboText("GenBiasBox", QString(), {"0", "1", "2"}, "0")
        .withLabel("Bias für Gen.zählung")
        .db("1")
        .withKey("GenBias");

    // ---- "Ver&zeichnisse": folders with their trailing "/". The two reload folders are
    // the program-wide folders of the program settings file, shown here.
    c.setPlace(E, "TabSheet7", QString());
    d.edit("NLad", "Nachladetabellen - &allgemein").flag(Derived);
    d.edit("NLOrte", "Nachladetabellen - &Orte").flag(Derived);
    // PathValue makes the folder be stored relative to the database folder. The read default
    // starts with a {ProgramDir} placeholder that must be resolved before the path is used, and it
    // ends with "/" like the other folders on this page, so that a file name can be appended
    // directly.
    d.edit("DocEdit", "&Dokumente").flag(PathValue).files("{ProgramDir}AF_Texte/Dokumente/").withKey("DocPath");
    // Pictures are also made here (the ancestor-table analysis saves its charts below it): the
    // folder is the user's, never the read-only program folder.
    d.edit("JPGEdit", "B&ilder").flag(PathValue).files("{UserDataDir}AF_Bilder/").withKey("JPGPath");
    d.edit("MapEdit", "&Karten").flag(PathValue).files("{ProgramDir}AF_Karten/").withKey("MapPath");
    d.edit("WAVEdit", "A&udios").flag(PathValue).files("{ProgramDir}AF_Audios/").withKey("WAVPath");
    d.edit("AVIEdit", "Video&s").flag(PathValue).files("{ProgramDir}AF_Videos/").withKey("AVIPath");

    // ---- "&Internet-Adressen"
    c.setPlace(E, "TabSheet10", QString());
    // The grid lives in an address table of its own, the IntNet store, so saving the database or
    // program settings does not touch it. Its read default is empty; there is no fallback list of
    // addresses here.
    d.grid("IntNetGrid", QString()).keep(Store::IntNet, "IntNet", QString());

    // ---- "Verb&undene Personen": the relation definitions keep files of their own.
    c.setPlace(E, "TabSheet13", QString());
    // The store is assigned directly instead of through keep, so no section or read default is
    // given. isStored returns false for OwnFile, which keeps the general settings readers and
    // writers away from a grid that another part of the program saves.
    d.grid("PPersGrid", QString()).store = Store::OwnFile;
    c.setPlace(E, "TabSheet14", QString());
    d.grid("EPersGrid", QString()).store = Store::OwnFile;

    // ---- "Vor&belegungen"
    c.setPlace(E, "TabSheet6", "Vom Probanden werden übernommen:");
    // keep returns the option itself, so the design value can be assigned at the end of the chain.
    // The built-in marks are thus the state before any file is read; the read default stays empty.
    d.grid("StringGrid1", QString()).keep(Store::StartPresets, "Einstellungen", QString()).design = BuiltInPresetMarks();
    c.setGroup(QString());
    // Belongs to the program settings, like the preset grid above it, so both hold for all
    // databases.
    d.cb("mJedMal", "bei jeder Anwendung anzeigen").prog(on(false));
    d.button("WeiterBtn", "Weiter").flag(Hidden);

    // ---- "&Listenvorlagen": the templates themselves keep files of their own.
    c.setPlace(E, "TabSheet15", QString());
    // Declared as a list, whose value would be its items, but the items come from the template
    // files. Only the edit below it has a key in the settings.
    d.list("LstComboBox", QString()).store = Store::OwnFile;
    d.edit("LstEdit", QString()).files(QString()).withKey("Listenvorlage");
    d.cb("mSort", "sortiert", true).db(on(true));
    // Index 0 is "Vaterstämme" here, while the group for descendants further down has "Alle" in
    // front, so each shared caption sits one index higher there. "Namensstämme  FName" is 2 in
    // LVGrp and 3 in LVGrp2. Never copy a stored index from one group to the other.
    d.rgroup("LVGrp", "Art der Ahnenliste:", {"Vaterstämme", "Mutterstämme", "Namensstämme  FName"}, 0).db("0");
    // The old read default 99 lies outside the range; the counter holds 53 at most.
    d.updown("LVCtr", QString(), 2, 53, 53, "Edit2").db("53");
    d.cb("noNN", "NN-Personen unterdrücken", true).db(on(true));
    c.setPlace(E, "TabSheet16", QString());
    d.list("LstComboBox2", QString()).store = Store::OwnFile;
    d.edit("LstEdit2", QString()).files(QString()).withKey("Listenvorlage2");
    d.cb("mSort2", "sortiert", true).db(on(true));
    // The read default "3" selects "Namensstämme  FName", whereas the design index 0 shows "Alle"
    // until a file has been read.
    d.rgroup("LVGrp2", "Art der Nachfahrenliste:",
             {"Alle", "Vaterstämme", "Mutterstämme", "Namensstämme  FName"}, 0)
        .db("3");
    d.updown("LVCtr2", QString(), 1, 10, 2, "Edit12").db("3");
    d.cb("noNN2", "NN-Personen unterdrücken", true).db(on(true));
    d.cb("mAusTab", "nur Personen aus Tabelle").db(on(true));

    // ---- "&Formatierungen"
    c.setPlace(E, "TabSheet3", "Ereignisse");
    // The signs are stored through opt, so an option file brings its own signs along and loading
    // one replaces those in use.
    d.edit("Zgeb", QString()).opt("*");
    d.edit("Zget", QString()).opt("~");
    // The dagger is built from its code point, which keeps the default independent of the encoding
    // this source file is read with.
    d.edit("Zgest", QString()).opt(QString(QChar(0x2020)));  // dagger
    d.edit("Zbest", QString()).opt(QString(QChar(0x2021)));  // double dagger
    d.edit("Zverh", QString()).opt("oo");
    d.edit("Zunehel", QString()).opt("o-o");
    d.edit("Zschei", QString()).opt("o|o");
    d.cb("InOrt", "' in ' vor Ortsangaben").opt(on(true));
    d.cb("mAlter", "mit Altersangabe").opt(on(true));
    d.combo("EinzDplBox", QString(), {"Doppelereignis", "Einzelereignis"}, 0).opt("0").withKey("Einzdpl");
    d.cb("ohnZus", "Orte ohne Zusatz").opt(on(false));
    d.cb("wPLZ", "PLZ").opt(on(false));
    d.cb("mgLeer", "gesch. Leerz.", true).opt(on(true));
    // Buttons are listed so that the dialog can build them from the catalogue, but they hold no
    // value and take no storage step.
    d.button("Button4", "Unicode").withHint("für Heirat und Bestattung Unicode-Zeichen (zurück)setzen");
    c.setGroup("Ehen");
    d.cb("mEmit", "' mit ' Partner").opt(on(true));
    d.cb("mEText", "Ehetext").opt(on(false));
    d.cb("mEBeruf", "Beruf des Partners").opt(on(false));
    d.cb("mPElt", "Eltern des Partners").opt(on(true));
    c.setGroup("Partner");
    d.combo("PartBox", QString(),
            {"minimal", "Geburts- und Sterbedaten", "erweitert", "+ Personen-Memo", "+ Memo-Bilder"}, 1)
        .opt("1");
    c.setGroup("Namen");
    d.combo("NamBox1", QString(), {"FName VName", "FName, VName", "VName FName"}).opt("0").withKey("Namen1");
    d.combo("NamBox2", QString(), {"in Klammern hinter Name", "im Textkörper"}, 0).opt("0").withKey("Namen2");
    d.cb("mFN2fett", "(FName2) = fett", true).opt(on(true));
    c.setGroup("Verwandtschaften");
    d.cb("mbekVerw", "eingeschränkte Bezeichnungen", true).opt(on(true));
    c.setGroup("Datumsformatierung");
    d.cb("Unsch", "Unschärfe als Präfix", true).opt(on(true));
    d.cb("nurJahr", "nur Jahreszahl").opt(on(false));
    d.edit("BCGrp", QString()).withHint("Datumszusatz bei negativen Jahreszahlen").opt("v.Chr.");
    c.setGroup("NF-Nummerierung");
    // The last item is an empty text at index 6. It counts as an item, so a new numbering style
    // added before it would shift its index. The read default "0" is the style "A1".
    d.combo("NFnumBox", QString(),
            {"A1  z.B. 5.13", "A2  z.B. V.13", "A3  z.B. V m", "B1  z.B.153.a8b.nnn", "B2  z.B.153.(10)8(11).nnn",
             "B3  z.B.15b3.(10)a8(11).nnn", ""})
        .opt("0");
    c.setGroup("Verweise");
    d.cb("mBmk", "als Hyperlinks", true).opt(on(false));
    d.cb("mPageRef", "mit Seitenverweisen", true).opt(on(false));
    c.setGroup("RTF-Ahnentafeln");
    // Stored with db although the rest of this page mostly uses opt, so the font setting stays
    // with the database and is not carried by option files. Design index 2 is "Einstellung 3"; a
    // missing key gives "Einstellung 1".
    d.combo("ATFontGrp", QString(), {"Einstellung 1", "Einstellung 2", "Einstellung 3"}, 2).db("0").withKey("ATFonts");
    c.setGroup("Lebensphasen-Kürzel");
    d.combo("LPKGrp", QString(), {"ohne", "mit", "ausgeschrieben"}).opt("0").withKey("LPK");
    c.setGroup(QString());
    d.label("Label19", "Beispiel:  ");
    d.label("Label16", QString());

    // ---- "&Personenlisten"
    c.setPlace(E, "TabSheet2", "im Textkörper");
    d.cb("mPatT", "Paten").opt(on(false));
    // The key is longer than the component name. A lookup in the catalogue uses "mPatK", a lookup
    // in the file "mPatKind".
    d.cb("mPatK", "Patenkinder").opt(on(false)).withKey("mPatKind");
    d.cb("mTRZ", "Trauzeugen").opt(on(false));
    c.setGroup("am Textende");
    d.cb("mVerbP", "einfügen").opt(on(false));
    d.cb("mVPMemo", "mit Memo").opt(on(false));
    c.setGroup("Verbundene Personen");
    d.cb("mVPElt", "mit Eltern").opt(on(false));
    d.cb("mfortlfd", "fortlaufend").opt(on(true));
    c.setGroup("Zusatztexte");
    d.cb("mPMemo", "Personen-Memo").opt(on(false));
    d.cb("mEMemo", "Ehen-Memo").opt(on(false));
    d.cb("mBMemo", "Leb.phasen-Memo").opt(on(false));
    d.cb("mSecret", "vertraul. Memotext").opt(on(false));
    d.cb("mVerw", "Verwandtschaften").opt(on(false));
    d.cb("mPatF", "Patenfeld").opt(on(true));
    c.setGroup("Weitere");
    d.cb("mSchreibw", "Schreibweisen").opt(on(true));
    d.cb("mLP", "Lebensphasen").opt(on(false));
    d.cb("mPart", "Partnerschaften").opt(on(false));
    c.setGroup("Grunddaten");
    d.cb("mHerk", "Herkunft").opt(on(false));
    d.cb("mTU", "Todesursache").opt(on(true));
    d.cb("mQuell", "Quellenzeile").opt(on(true));
    d.cb("mKekNrn", "weit. Kekule-Nrn.").opt(on(true));
    d.cb("mKekm", "Kek.-Pers. markieren").opt(on(false));
    c.setGroup("Signaturen");
    // One hint text serves the four "aus Tab." boxes below. Their captions are identical too, so
    // only the component name tells them apart; never search for an option by caption.
    const QString abkHint = "Zur Abkürzung in Status wird aus der Abkuerz.db die Bedeutung genommen";
    d.cb("mPSig", "Signat.").opt(on(false));
    d.cb("mPSigAbk", "aus Tab.").withHint(abkHint).opt(on(false));
    d.cb("mVSig", "VSig").opt(on(false));
    d.cb("mVSigAbk", "aus Tab.").withHint(abkHint).opt(on(false));
    d.cb("mStatus", "Status").opt(on(false));
    d.cb("mStatAbk", "aus Tab.").withHint(abkHint).opt(on(false));
    d.cb("mForsch", "Forsch.").opt(on(false));
    d.cb("mForschAbk", "aus Tab.").withHint(abkHint).opt(on(false));
    d.cb("mLastChg", "Letzte Änderung").opt(on(false));
    d.cb("mPN", "PN").opt(on(false));
    c.setGroup("Kinder");
    // Read default "2" is "mit Ehen", counted from "keine" at 0. PartBox on the previous page has
    // a similar list that starts differently, so the same index means another extent there.
    d.combo("KindBox", QString(), {"keine", "kurz", "mit Ehen", "erweitert", "+ Personen-Memo", "+ Memo-Bilder"}, 0)
        .opt("2");
    c.setGroup("Kinder-Darstellung");
    d.combo("KdSelGrp", QString(), {"alle", "nur bei 1. Auftreten", "nur beim Vater", "nur bei der Mutter"}, 0)
        .opt("0")
        .withKey("KdSel");
    c.setGroup("Sondertexte");
    d.cb("mBiog", "aus Dateien B_*.rtf").opt(on(false));
    d.cb("mXDOC", "aus Dateien X_*.rtf").opt(on(false));
    d.cb("mVDOC", "aus Dateien V_*.rtf").opt(on(false));
    c.setGroup("Religion/Bekenntnis");
    // The only box in this stretch kept with db: it stays with the database and an option file
    // does not change it.
    d.cb("mRel", "einfügen", true).db(on(true));
    c.setGroup("Lebensorte");
    d.cb("mLoGeb", "Geburt").opt(on(true));
    d.cb("mLoKindm", "Kindergeb., Männer").opt(on(true));
    d.cb("mLoKindf", "Kindergeb., Frauen").opt(on(true));
    d.cb("mLoSter", "Tod").opt(on(true));
    c.setGroup("Ahnenlisten nach Kek");
    d.cb("mImplex", "mit \"Implex\"").opt(on(true));
    c.setGroup("Ahnenlisten-Nummerierung");
    d.cb("mNoALno", "eingeschränkt").opt(on(true));
    c.setGroup("Ahnenlisten/-bäume");
    d.cb("mPGeschw", "Proband+Geschwister").opt(on(true));
    c.setGroup("Layout-Stil");
    d.combo("LayoutGrp", QString(), {"übersichtlich", "fließend"}, 0).opt("0");
    c.setGroup("Umfang");
    d.combo("ModelGrp", QString(), {"Kurzfassung", "Kompaktfassung", "Normalfassung", "Komplettfassung"}, 0).opt("1");
    // The key carries the name of the companion edit, not that of the counter. The exchange window
    // has a GenCtr as well; its id has the window name in front, so the two do not collide in the
    // index.
    d.updown("GenCtr", QString(), 1, 53, 5, "GenEdit").opt("5").withKey("GenEdit");
    d.cb("mEStichj", "Ehen-Stichjahr").opt(on(false));
    d.mask("EStichjT", QString(), "1919", "9999;1;_").opt("1919");
    c.setGroup(QString());
    d.cb("mZwiUeb", "Zwischenüberschriften").opt(on(true));
    d.button("VorschauBtn", "Vorschau für die aktive Person");

    // ---- "&Medien"
    c.setPlace(E, "TabSheet17", "aus Memos / Notizen");
    d.cb("mBild", "Bilder").opt(on(false));
    // Component name and key differ only in the case of the last letter; both spellings are needed
    // as they stand.
    d.cb("mMemoDoK", "Dokumente").opt(on(false)).withKey("mMemoDok");
    d.cb("mMemoAV", "Audio/Video-Clips").opt(on(false));
    d.cb("mMemoWWW", "Internet").opt(on(true));
    c.setGroup("aus Medien-Tabelle:");
    // Four combos share this list and store its index, so a change of order here changes the
    // meaning of four keys at once. With read default "0" none of them takes anything from the
    // media table.
    const QStringList mediaChoice{"keine", "nur X-markierte", "alle"};
    d.combo("BildGrp", QString(), mediaChoice, 0).opt("0");
    d.combo("DokGrp", QString(), mediaChoice, 0).opt("0");
    d.combo("AVGrp", QString(), mediaChoice, 0).opt("0");
    d.combo("wwwGrp", QString(), mediaChoice, 0).opt("0");
    d.cb("mQBild", "bildhafte Quellen aus Quellenzeile").opt(on(false));
    c.setGroup("Bei RTF-Ausgaben");
    d.cb("mMedFilesRTF", "Mediendateien kopieren").opt(on(false));
    d.cb("mAlbBilderRTF", "BilderAlben erstellen ").opt(on(false));
    // Invisible at design time yet stored like any other option, so a value from a settings file
    // or option file still takes effect although the user sees no box for it.
    d.cb("mAbbList", "Bilder im Anhang").flag(Hidden).opt(on(false));
    c.setGroup("BilderAlben");
    // comboShowing takes the text shown at design time, whereas the stored value is the index.
    // Here both name the same item: "HTML-Album" is index 1, and so is the read default.
    d.comboShowing("AlbumArt", QString(), {"Bildbetrachter", "HTML-Album", "RTF-Album"}, "HTML-Album")
        .withHint("Art des zu erstellenden BilderAlbums")
        .opt("1");
    d.combo("AlbumBox1", QString(), {"parallel", "seriell", "kombiniert"}, 0).opt("2");
    // The two album combos list the same words in opposite order: "parallel" is 0 in AlbumBox1 but
    // 1 in AlbumBox2. The missing-key values are "kombiniert" for the first and "seriell" for this
    // one.
    d.combo("AlbumBox2", QString(), {"seriell", "parallel"}, 1).opt("0");
    d.cb("mBldKomm", "JPG-Kommentar").opt(on(false));
    c.setGroup("Bilder");
    d.updown("h1Ctr", QString(), 300, 1200, 650, "h1Edit").opt("650");
    d.updown("h2Ctr", QString(), 60, 150, 100, "h2Edit").opt("100");
    c.setGroup("Anordnung");
    // The design position 125 holds only until a file is read; without the key the row count
    // becomes 4. Both lie within 2 to 128.
    d.updown("rowCtr", QString(), 2, 128, 125, "rowEdit").opt("4");
    d.updown("colCtr", QString(), 2, 8, 4, "colEdit").opt("4");
    d.cb("mBildBox", "Bilder als Overlay").opt(on(true));
    c.setGroup("Vorzugsbilder");
    d.cb("mNFpic", "Vorzugsbilder").opt(on(true));
    d.updown("NFpCtr", QString(), 20, 150, 40, "NFpEdit").withLabel("Höhe:").opt("40");
    d.cb("mNFpicOvlay", "als Overlay").opt(on(true));

    // ---- "&Quellen"
    const QStringList scopeChoice{"vollständig", "Qu.-beschreibungen u. -zitate"};
    c.setPlace(E, "TabSheet8", "Quellenhinweise");
    d.cb("mDOC", "einfügen").opt(on(false));
    d.cb("nurDOC", "nur aus Quellen-Dateien").opt(on(false));
    c.setGroup("Umfang der Ausgabe");
    // Shares its two items with QLGrp further down, so their index order must suit both. The
    // design choice is index 1, but a missing key gives 0, "vollständig".
    d.combo("QTGrp", QString(), scopeChoice, 1).opt("0");
    d.cb("mKurzTit", "Kurztitel (Feld Bedeutung)").opt(on(false));
    d.cb("mEQDatei", "in eigener Datei").opt(on(false));
    c.setGroup("Ort / Form der Ausgabe");
    d.combo("QuGrp", QString(),
            {"im Textkörper", "als Fußnoten / WORD", "als Endnoten / WORD", "als Anmerkungen / Hyperlinks"}, 3)
        .opt("0");
    d.cb("mQ2sp", "2-spaltig").opt(on(true));
    d.cb("mQ3sp", "3-spaltig").opt(on(false));
    c.setGroup("Fuß-/Endnoten/Anmerkungen");
    d.cb("bEreig", "...-zeichen beim Ereignis").opt(on(true));
    d.cb("elimZitat", "Quellenangaben unterdrücken").opt(on(true));
    d.cb("mQid", "Quellenkürzel").opt(on(false));
    d.cb("mQbed", "+ [Bedeutung]").opt(on(false));
    c.setGroup("Ort der Ausgabe");
    d.cb("mQList", "im Anhang").opt(on(false));
    d.cb("mQbdPers", "bei der Person").opt(on(false));
    // The group is known by its caption, and "Umfang der Ausgabe" is already used on this page.
    // The part after the bar keeps the two strings distinct, so the options below do not fall into
    // the earlier box.
    c.setGroup("Umfang der Ausgabe|Liste");
    d.combo("QLGrp", QString(), scopeChoice, 1).opt("0");
    d.cb("mQKuerz", "mit Quellenkürzel").opt(on(false));
    d.cb("mTxtQu", "zusätzlich Quellen in Texten").opt(on(false));
    c.setGroup("Optionen");
    // A selector that sets the options above; its own choice is no option.
    d.comboShowing("QuOptGrp", QString(), {"zurücksetzen", "Standard", "maximal"}, "zurücksetzen").flag(NotKept);
    c.setGroup("Quellenverzeichnis");
    d.cb("mQuellInx", "mit Quellen-Register").opt(on(false));

    // ---- " &Anhänge   "
    c.setPlace(E, "TabSheet11", "Listen");
    d.cb("mLeg", "Legende").opt(on(false));
    d.cb("mPersListe", "einzeilige Personenliste").opt(on(false));
    d.cb("mNBList", "Namen-Orte-/Berufe-L.").opt(on(false));
    c.setGroup("Orte-/Namen-Listen");
    d.cb("mONList", "einfügen").opt(on(false));
    d.cb("mZus", "mit Zusatz").opt(on(true));
    d.combo("ONBox", QString(), {"FOKO-Regel", "alle am Ort"}, 1).opt("0");
    d.cb("mOrteListRed", "reine OrteListe").opt(on(false));
    d.updown("ZeitCtr2", QString(), 0, 50, 5, "Zeit2").withLabel("minimale Zeitperiode").opt("0");
    c.setGroup("Register");
    d.cb("mPersInx", "Namen").opt(on(false));
    d.cb("mBerufeInx", "Berufe").opt(on(false));
    d.cb("mOrteInx", "Orte").opt(on(false));
    d.cb("mPSigInx", "Signatur").opt(on(false));
    d.cb("mVSigInx", "VSig").opt(on(false));
    d.cb("mStatInx", "Status").opt(on(false));
    d.cb("mPatInx", "Paten").opt(on(false));
    d.cb("mSortFdInx", "Sortierfeld").opt(on(false)).withKey("mSortFd");
    d.cb("mTrzInx", "Trauzeugen").opt(on(false));
    d.cb("mHerkInx", "Herkunft").opt(on(false));
    // KeyAdded marks an option for which older files hold no entry. Reading such a file yields the
    // read default, off, so the default has to be a value that suits those files.
    d.cb("mVbPInx", "Verbundene Personen").opt(on(false)).flag(KeyAdded);
    d.cb("mOrtInx1", "*-Orte").withHint("Geburts-Orte").opt(on(true));
    d.cb("mOrtInx2", "~-Orte").withHint("Tauf-Orte").opt(on(true));
    // The same dagger as the default death sign on the formatting page, joined to the caption at
    // run time. These captions are fixed: a user who changes the sign in Zgest still sees the
    // dagger here.
    d.cb("mOrtInx3", QString(QChar(0x2020)) + "-Orte").withHint("Sterbe-Orte").opt(on(true));
    d.cb("mOrtInx4", "b-Orte").withHint("Bestattungs-Orte").opt(on(true));
    d.cb("mOrtInx5", "oo-Orte").withHint("Ehe-Orte").opt(on(true));
    d.cb("mOrtInx6", "Wohn-Orte").withHint("Wohn-Orte").opt(on(true));
    d.button("RegResetBtn", "alle zurücksetzen");
    c.setGroup("Register-Format");
    d.cb("mAbsBst", "Abschnittsbuchst.").opt(on(false));
    d.cb("mE2sp", "2-spaltig").opt(on(false));
    d.cb("mE3sp", "3-spaltig").opt(on(false));
    c.setGroup("für Namen-Reg./Index:");
    d.cb("mRegFN", "FName-Regel").opt(on(false));
    d.cb("mNamChg", "geänderte Namen").opt(on(false));
    d.cb("mEheNam", "Ehenamen ").opt(on(false));
    d.cb("mInxNZus", "Zusatz").opt(on(true));
    d.cb("mInxRedu", "reduziert").opt(on(false));
    c.setGroup("für Orte-Reg./Index:");
    d.cb("mInxPLZ", "PLZ").opt(on(true));
    d.cb("mOrt3", "#-Zusatz").opt(on(false));
    c.setGroup("Beschreibungen");
    d.cb("mOBeschr", "Orte").opt(on(false));
    d.cb("mLage", "+GeoInformation").opt(on(false));
    d.cb("mZugehPers", "+betr. Personen").opt(on(false));
    d.cb("mEDatei", "eig.Datei").opt(on(false));
    d.cb("mFNBeschr", "Familiennamen").opt(on(false));
    d.cb("mVNBeschr", "Vornamen").opt(on(false));
    d.cb("mLPBeschr", "Lebensphasen").opt(on(false));
    d.cb("mTUBeschr", "Todesursachen").opt(on(false));
    d.cb("mAbkBeschr", "Abkürzungen").opt(on(false));
    d.cb("mQuBeschr", "Quellen").opt(on(false));
    c.setGroup("Codierungen für WORD");
    d.cb("mNamen", "Namen").opt(on(false));
    d.cb("mOrte", "Orte").opt(on(false));
    d.cb("mBerufe", "Berufe").opt(on(false));
    d.cb("mBilder", "Bilder").opt(on(false));
    d.cb("mPersNr", "Pers.-Nr.").opt(on(false));
    d.cb("mSepInx", "separat").opt(on(false));
    d.cb("mInxFeld", "Indexfelder einfügen").opt(on(true));
    c.setGroup("Ahnenlisten Kurzform");
    d.cb("mKennW", "Kennwerte").opt(on(false));
    d.cb("mKWList", "Kennwertliste").opt(on(false));
    d.cb("mKekList", "Mehrfachahnenliste").opt(on(false));
    d.cb("mFilList", "Abstammungslinien").opt(on(false));
    d.cb("mGeschwList", "Geschwisterliste").opt(on(false));
    c.setGroup("Dokumenten-Struktur");
    d.cb("mStrInh", "Inhaltsverzeichnis").opt(on(true));
    d.cb("mStrEinf", "Einführung").opt(on(true));
    d.cb("mStrPers", "Personen").opt(on(true));
    d.cb("mStrOrte", "Orte").opt(on(true));
    d.cb("mStrBeschr", "Beschreibungen").opt(on(true));
    d.cb("mStrQuell", "Quellen").opt(on(true));
    d.cb("mStrBild", "Bilder").opt(on(true));
    d.cb("mStrExkurse", "Hintergrundthemen").opt(on(false));
    c.setGroup(QString());
    d.cb("mAbBem", "Abschlussbemerkung").opt(on(true));
    c.setGroup("Landkarten");
    d.cb("mKarte", "aus Vorlagen").opt(on(false));
    d.cb("mGoogleM", "bei GoogleMaps").opt(on(false));
    d.cb("mONL", "aus Orte-/Namen-L.").opt(on(false));
    d.cb("mVorkP", "vorkommende Pers.").opt(on(false));

    // ---- "Land&karten"
    c.setPlace(E, "TabSheet9", QString());
    d.list("SrcList", "Vorhanden").flag(Derived);  // filled from the map folder
    // The chosen maps are a whole section of the database settings, not a single value, so the
    // DbMaps store has its own handling. SrcList beside it is refilled from the folder and needs
    // no entry.
    d.list("DstList", "Ausgewählt").keep(Store::DbMaps, "Karten", QString());
    // The "(ohne)" entries at 1-based places 1, 4 and 5 hold the positions of the services after
    // them, because the index is what the file stores. Counted from 0, the read default "8" is
    // "Wikimapia" and 10 is "OpenStreetMap". Removing an "(ohne)" would make old files open
    // another service.
    d.combo("MapBox", QString(),
            {"(ohne)", "MapQuest", "MultiMap", "(ohne)", "(ohne)", "Google Maps", "GeoNames", "ACME Mapper",
             "Wikimapia", "BayernAtlas", "OpenStreetMap"})
        .withLabel("Internet-Landkarten-Service:")
        .opt("8")
        .withKey("MapX");
    c.setGroup("MapQuest");
    // Not to be confused with the key "MapX", which belongs to the service combo above. This zoom
    // is stored under its own name, MapXctr.
    d.updown("MapXctr", QString(), 2, 15, 5, "ZoomFac").withLabel("Zoom:").opt("5");
    c.setGroup("Link2Map24");
    d.edit("LinkIdEdit", QString()).withLabel("Link-ID:").opt(QString()).withKey("LinkId");
    d.updown("Map24ctr", QString(), 10, 100, 10, "Edit4").withLabel("Breite:").opt("10");
    c.setGroup("MultiMap");
    d.updown("MMCtr", QString(), 6, 15, 6, "Edit9").opt("13");
    c.setGroup("OpenStreetMap");
    d.updown("OSMctr", QString(), 5, 18, 10, "Edit6").opt("12");
    c.setGroup("Google Maps");
    d.updown("GMctr", QString(), 6, 18, 6, "Edit8").opt("12").withKey("GmCtr");
    // The dialog starts with "Satellit", index 1, but a file without the key gives index 0,
    // "Karte".
    d.comboShowing("GMbild", QString(), {"Karte", "Satellit", "Hybrid", "Gelände"}, "Satellit")
        .withLabel("Bild:")
        .opt("0")
        .withKey("Gmbild");
    d.cb("jKoord", "Koord.", true).opt(on(true));
    c.setGroup("ACME Mapper");
    d.updown("AcMCtr", QString(), 6, 18, 6, "Edit10").opt("12");
    d.combo("AcMBild", QString(), {"Karte", "Satellit", "Hybrid"}, 1).opt("0");
    d.cb("mAcMMarker", "Marker").opt(on(false));
    c.setGroup("Wikimapia");
    d.updown("WMctr", QString(), 6, 18, 6, "Edit11").opt("12").withKey("WMCtr");
    d.comboShowing("WMBild", QString(), {"Karte", "Satellit", "Hybrid", "Terrain"}, "Satellit").opt("0");

    // ---- "&Grafiken"
    c.setPlace(E, "TabSheet18", "Erstellung");
    // The index order decides the output format a file asks for: a missing key gives 0, "pdf",
    // while the dialog starts on 1, "gif".
    d.rgroup("FrmGrp", "Ausgabeformat", {"pdf", "gif", "png", "jpg", "vml", "svg", "eps", "emf"}, 1).opt("0");
    d.cb("pkacheln", "Kacheln").opt(on(false));
    d.cb("pLandscape", "90° gedreht").opt(on(false)).flag(KeyAdded);
    c.setGroup("Rand");
    // The items are padded to equal width, so match them by index and not by comparing text. Read
    // default "2" is "10 mm", design index 4 is "20 mm", and the last item is empty.
    d.combo("pKachRand", QString(), {" 5 mm", " 7 mm", "10 mm", "14 mm", "20 mm", ""}, 4).opt("2");
    c.setGroup("Dateien");
    d.cb("mbatch", "Batch-Datei erstellen").opt(on(false));
    d.cb("mbatchexec", "Batch-Datei ausführen").opt(on(false));
    d.cb("mgdot", "gdot-Datei bewahren").opt(on(false));
    c.setGroup("Vorzugs-Pfeilrichtung");
    d.combo("pPfeilBlk", QString(), {"oben --> unten", "unten --> oben", "links --> rechts", "rechts --> links"}, 0)
        .opt("0");
    c.setGroup("Rang-Abstand");
    d.combo("pRankSep", QString(), {"Standard", "2.7 cm", "4.0 cm", "6.0 cm", "8.0 cm", "10.0 cm", "12.0 cm"}).opt("0");
    c.setGroup("Kastenbreite");
    d.combo("pBoxWidth", QString(), {"Standard", "3.0 cm", "4.0 cm", "5.0 cm", "6.0 cm", "7.0 cm", "8.0 cm"}, 3)
        .opt("3");
    c.setGroup("Ellipsenbreite");
    d.combo("pEllWidth", QString(), {"Standard", "2.5 cm", "3.0 cm", "3.5 cm", "4.0 cm", "4.5 cm", "5.0 cm"}, 1)
        .opt("1");
    c.setGroup("Geburt, Heirat, Tod");
    d.cb("mLabelOrt", "mit Ort", true).opt(on(false));
    d.cb("LabelnurJ", "Datum: nur Jahr").opt(on(false));
    d.cb("m2zeilig", "2-zeilig").opt(on(false));
    c.setGroup("Inhalte");
    d.cb("mGrVerbP", "verbund. Personen").opt(on(false));
    d.cb("mGrAbstmg", "Abstammung").opt(on(true));
    d.cb("mXChr", "X-chromos. Erbwege", true).opt(on(false));
    d.cb("pKindEhen", "Nachf.: KinderEhen").opt(on(false));
    d.cb("mGrNoNum", "keine Nummerierung").opt(on(false));
    c.setGroup("Vorgabe");
    // Read default "4" is "A0", counting from "A4" at 0. It fits the defaults of pWidth and
    // pHeight below, since A0 measures 84.1 by 118.9 cm. Change the three together, or a file
    // without these keys yields a format and a size that disagree.
    d.combo("pSizeSize", QString(), {"A4", "A3", "A2", "A1", "A0", "R2", "R1", "R0"}).opt("4");
    d.cb("pquer", "Querformat").opt(on(false)).withKey("pQuer");
    c.setGroup("Größe einpassen");
    d.cb("pSize", "ja").opt(on(false));
    d.cb("pCompr", "optimiert").opt(on(false)).flag(KeyAdded);
    d.cb("pFill", "Fläche füllend").opt(on(false));
    d.mask("pWidth", QString(), QString(), "99999.9;1;_").opt("84.1");
    d.mask("pHeight", QString(), QString(), "99999.9;1;_").opt("118.9");
    c.setGroup("FüllFarben");
    // A colour is stored as a number in text form, hence num around the read default, while the
    // design value is the colour itself. This one starts white and turns light green, D5 FF D5,
    // when the key is missing; the three panels below use the same colour for both.
    d.colour("FillFarb", "FüllFarben", rgb(0xFF, 0xFF, 0xFF)).opt(num(rgb(0xD5, 0xFF, 0xD5)));
    d.colour("PanelMann", "Mann", rgb(0xE0, 0xF0, 0xFF)).opt(num(rgb(0xE0, 0xF0, 0xFF)));
    d.colour("PanelFrau", "Frau", rgb(0xFF, 0xE0, 0xE0)).opt(num(rgb(0xFF, 0xE0, 0xE0)));
    d.colour("PanelEhe", "Ehe", rgb(0xFF, 0xFF, 0xDF)).opt(num(rgb(0xFF, 0xFF, 0xDF)));
    d.button("ResetFarben", "Standard");
    c.setGroup(QString());
    d.cb("pBilder", "Bilder").opt(on(false));
    d.cb("pArial", "Arial").opt(on(true));
    // Program path, stored for all databases together. A missing key yields the literal text
    // "nicht definiert", not an empty string, so code that uses the path has to compare with that
    // text before starting anything.
    d.edit("Dot_prg", QString()).prog("nicht definiert");
    d.combo("GrafArt", QString(), {"dot", "neato", "sfdp", "twopi", "circo"}).prog("0");
    d.edit("iview_prg", QString(), "C:\\Programme\\IrfanView\\i_view32.exe").prog("nicht definiert");

    // ---- "&Statistik"
    c.setPlace(E, "TabSheet19", QString());
    d.cb("stKind", "Vornamenstatistik mit Kindern").db(on(false));
    c.setGroup("Perioden-Grenzen");
    // The period rows are kept as "Years1" .. "YearsN" beside the row count "Years".
    d.grid("PerGrid", QString()).opt(QString()).design = QStringList{"1640", "1740", "1840", "1940"};
    // Gives the number of year rows in PerGrid and is stored as "Years". With 4 rows the file
    // holds Years=4 and Years1 to Years4. Writing the count and the rows must stay in step,
    // because the count says how many row keys belong to the grid.
    d.updown("PerCtr", QString(), 2, 8, 4, "Edit3").opt("3").withKey("Years");
    c.setGroup("Ausgabe als *.rtf-Datei:");
    d.cb("Lplt", "Plotwerte").db(on(false)).withKey("LPlt");
    d.cb("LDPlot", "Lebensdaten-Diagramme").db(on(false));
    d.cb("SachPlot", "Sachgebiets-Diagramme").db(on(false));
    d.cb("PersStat", "Personendaten").db(on(false));
    // Two flag calls add up, since flag only sets bits: the option ends up both Hidden and
    // KeyAdded. The storage step between them does not reset the first.
    d.cb("Ltst", "Tst-Tabelle").flag(Hidden).db(on(false)).flag(KeyAdded);
    c.setGroup("Zeitdiagramme");
    d.cb("ZeitDiagr", "erstellen").db(on(false));
    // The old read default was 10, no valid index; the item "10" (index 1) is meant.
    d.combo("ZDintvall", QString(), {"5", "10", "20"}, 1).withLabel("Intervalle:").db("1");
    c.setGroup("Alter verstorbener Säuglinge 2");
    d.cb("mSgEhelich", "darstellen", true).db(on(true));
    d.cb("mSgMark", "Status aus Markierung", true).db(on(false));
    c.setGroup("Markierung");
    d.edit("SgMarkText", QString(), "ue").withLabel("Text:").db("ue");
    d.combo("SgMarkBox", QString(), {"Signatur", "VSig", "Status"}, 0).withLabel("in Feld:").db("0");

    // ---- "Ver&schiedenes"
    c.setPlace(E, "TabSheet5", "Ahnentafel-Schablone:");
    // The names are kept without a folder or extension. Design and read default name different
    // templates, so the one in use can change when a file without this key is read.
    d.edit("ATSch", QString(), "_SchabloneA").files("_SchabloneB4");
    c.setGroup("Verwandtschaftsberechnung:");
    d.updown("Gen1ctr", "Blutsverwandtsch.", 5, 53, 5, "Edit5").withLabel("Gen1:").db("5").withKey("Gen1Ctr");
    d.updown("Gen2ctr", "Verschwägerung", 5, 53, 5, "Edit7").withLabel("Gen2:").db("5").withKey("Gen2Ctr");
    c.setGroup("HTML-Bäume, -Tafeln, -BilderAlben:");
    // A folder that is stored with opt and not with files, so it also travels in option files.
    // PathValue still applies, and {ProgramDir} in the default has to be resolved as for the
    // folders on the directories page.
    d.edit("AlbumCss", QString()).withLabel("StyleSheet:").opt("{ProgramDir}AF_Texte/Header/StyleSheet/").flag(PathValue);
    c.setGroup("HTML-ATafel:");
    d.cb("mHtmAT_mBer", "Beruf und Orte", true).opt(on(true));
    d.cb("mHtmAT_mRel", "Religion").opt(on(true));
    d.cb("mHATeinr", "eingerückt", true).opt(on(true));
    c.setGroup("AT-Füllfarbe:");
    // The design text "hellblau / rosa" is index 5, but a missing key gives index 1, "hellbeige".
    // The index is stored, so new colours belong at the end.
    d.comboShowing("mFillFarb", QString(),
                   {"(ohne)", "hellbeige", "beige", "hellgrau", "gelb", "hellblau / rosa", "blau / rot",
                    "blau / rot (hell)"},
                   "hellblau / rosa")
        .opt("1");
    c.setGroup("HTML-Bäume:");
    d.cb("mHtmBm_mBer", "Beruf", true).opt(on(true));
    d.cb("mHtmB_mRel", "Religion").opt(on(true));
    d.cb("mHtmB_farb", "Linien farbig", true).opt(on(true));
    c.setGroup("Stamm-/Nachf.-Bäume:");
    // A missing key gives 250 branches, far below the design position 2000 but still within 100 to
    // 5000.
    d.updown("BmCtr", QString(), 100, 5000, 2000, "Edit13").withLabel("Max. Anzahl Zweige:").db("250");
    c.setGroup("Abstammungsvorspann:");
    d.cb("mVorspann", "einfügen ab Kek-Nr.:").opt(on(false));
    // The items are powers of two, the first Kekule number of each generation: 1 is the proband, 2
    // the father, 4 the paternal grandfather. The text is the value, so the read default "1" means
    // number 1. Taken as an index it would select "2".
    d.comboText("aKekEdit", QString(), {"1", "2", "4", "8", "16", "32", "64"}, "32").opt("1");
    // Labels hold no value; this one is declared so that the dialog can place it beside the number
    // chosen above.
    d.label("akGen", QString()).withLabel("ab Gen.:");
    d.cb("mMfAbst", "Mehrfach-Abstammung berücksichtigen").opt(on(false));
    d.updown("VorSpCtr", QString(), 1, 99, 99, "VorSpCtrEdit").withLabel("Anzahl Blöcke maximal:").opt("5");
    d.cb("mGenReg", "Generations-Register").opt(on(false));
    c.setGroup("GeoNames:");
    d.mask("geonameid", QString(), QString(), "0000000;1;_").withLabel("GeoNamesId:").opt("2856073");
    // Kept in the program settings, while the GeoNames id above is a display option. As with the
    // program paths, an unset name reads as the text "nicht definiert" and has to be checked for.
    d.edit("geonUserID", QString()).withLabel("BenutzerName:").prog("nicht definiert");
    d.button("AnzeigenBtn", "Anzeigen");
    d.button("Button3", "?").withHint("BenutzerName im Internet besorgen");
    c.setGroup("GoogleMaps-Marker:");
    // Only this button of the pair has a key. The other is Derived and follows it, so a file can
    // never hold both as on or both as off; set the pair through this option.
    d.rb("mGMapStd", "Standard", true).opt(on(true));
    d.rb("mGMapSch", "Scheibe").flag(Derived);  // the opposite of "Standard"
}

}  // namespace settings
