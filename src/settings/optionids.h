#pragma once
// Component names of the options that code outside the settings dialog reads or sets. An
// option's key in the settings files is, as a rule, the component name of its control; code
// names an option through these constants, never as a literal, so this file doubles as a
// glossary of the abbreviated names.

#include "familydb/dboptions.h"

#include <QString>

namespace settings::options {

// The options the family database reads (declared with it).
using familydb::options::ArchGesBox;
using familydb::options::Edit1;
using familydb::options::mPunt;
using familydb::options::MusikBox;
using familydb::options::oLeb;

// Which family-name field the person page shows and sorts by: "FName", "FName2", or the
// right or left part of "FName" (combo box; its chosen text labels the name field).
inline const QString FNGrp = QStringLiteral("FNGrp");
// "Automatische Dateianzeige": a report file just written is opened for the user at once.
inline const QString mWORD = QStringLiteral("mWORD");
// "Automatische Entsperrung bei Eingaben": an entry puts a browsing table into edit state.
inline const QString mEntSp = QStringLiteral("mEntSp");
// "vertraul. Memotext": confidential memo passages ("/*...*/") are printed and copied.
inline const QString mSecret = QStringLiteral("mSecret");
// "Kinder": 0 "aus Datenbank" (the child links), 1 "aus Ehen-Memo" (the lines of the marriage
// memo).
inline const QString KindGrp = QStringLiteral("KindGrp");
// Folders of a database's media, set when the media folders are created: audio files,
// pictures, documents, videos.
inline const QString WAVEdit = QStringLiteral("WAVEdit");
inline const QString JPGEdit = QStringLiteral("JPGEdit");
inline const QString DocEdit = QStringLiteral("DocEdit");
inline const QString AVIEdit = QStringLiteral("AVIEdit");
// "Verknüpfungsfelder änderbar": the link fields (PN, Vater, Mutter ...) may be edited by hand.
inline const QString NumF = QStringLiteral("NumF");
// "sortiert": the choice list of the first and of the second list template is kept sorted.
inline const QString mSort = QStringLiteral("mSort");
inline const QString mSort2 = QStringLiteral("mSort2");
// Length of the person history and of the list of documents shown ("HistoryListen-Länge").
inline const QString PersLCtr = QStringLiteral("PersLCtr");
inline const QString DocLCtr = QStringLiteral("DocLCtr");
// Which of the three font settings the RTF ancestor tables use (0 to 2).
inline const QString ATFontGrp = QStringLiteral("ATFontGrp");
// The limits of the periods (one year per row) and their number.
inline const QString PerGrid = QStringLiteral("PerGrid");
inline const QString PerCtr = QStringLiteral("PerCtr");
// The maps chosen for output ("Ausgewählt").
inline const QString DstList = QStringLiteral("DstList");
// The checks window's status stamp of the last places check; records a merge of another
// places table completes are stamped with it.
inline const QString OStat = QStringLiteral("TFCheck.OStat");
// "Internet-Verbindung zulassen": web addresses may be opened in the browser.
inline const QString mInternet = QStringLiteral("mInternet");
// How a picture list file is shown: 0 picture viewer, 1 HTML album, 2 RTF album.
inline const QString AlbumArt = QStringLiteral("AlbumArt");
// Type-ahead also in the cause-of-death field ("bei Todesursachen") and the grid's
// occupations ("bei Berufen").
inline const QString mEingTU = QStringLiteral("mEingTU");
inline const QString mEingLP = QStringLiteral("mEingLP");

// The list templates: the ancestor template's entries, name, kind of stems (0 father, 1
// mother, 2 name stems), generation depth and "NN-Personen unterdrücken"; the same for the
// descendant template (kinds 0 all, 1 father, 2 mother, 3 name stems), which may also keep
// to the persons of the chosen table ("nur Personen aus Tabelle").
inline const QString LstComboBox = QStringLiteral("LstComboBox");
inline const QString LstEdit = QStringLiteral("LstEdit");
inline const QString LVGrp = QStringLiteral("LVGrp");
inline const QString LVCtr = QStringLiteral("LVCtr");
inline const QString noNN = QStringLiteral("noNN");
inline const QString LstComboBox2 = QStringLiteral("LstComboBox2");
inline const QString LstEdit2 = QStringLiteral("LstEdit2");
inline const QString LVGrp2 = QStringLiteral("LVGrp2");
inline const QString LVCtr2 = QStringLiteral("LVCtr2");
inline const QString noNN2 = QStringLiteral("noNN2");
inline const QString mAusTab = QStringLiteral("mAusTab");
// "Ehen-Stichjahr": marriages are judged by the reference year in reports.
inline const QString mEStichj = QStringLiteral("mEStichj");
// The family-name separator word ("alias", "gen." ...) and "alle": every listed word is tried.
inline const QString FNSep = QStringLiteral("FNSep");
inline const QString mSepAlle = QStringLiteral("mSepAlle");

// The picture albums: kind ("parallel" grid pages, "seriell" slide show, "kombiniert"
// both), which of a combined album leads (0 slide show, 1 grid), the largest picture height
// of the slide show and of the grid pages, the grid's columns and rows, the JPEG comments
// into the album, and the albums' style sheet file.
inline const QString AlbumBox1 = QStringLiteral("AlbumBox1");
inline const QString AlbumBox2 = QStringLiteral("AlbumBox2");
inline const QString h1Ctr = QStringLiteral("h1Ctr");
inline const QString h2Ctr = QStringLiteral("h2Ctr");
inline const QString colCtr = QStringLiteral("colCtr");
inline const QString rowCtr = QStringLiteral("rowCtr");
inline const QString mBldKomm = QStringLiteral("mBldKomm");
inline const QString AlbumCss = QStringLiteral("AlbumCss");
// "Kopfzeile in Dokumenten" and its text; the data exchange's e-mail address.
inline const QString mKopfZeil = QStringLiteral("mKopfZeil");
inline const QString Kopfzeil = QStringLiteral("Kopfzeil");
inline const QString Mail = QStringLiteral("Mail");
// The researcher's names on the data exchange's contact page.
inline const QString ResearcherGivenName = QStringLiteral("TFDExch.Vorname");
inline const QString ResearcherSurname = QStringLiteral("TFDExch.Nachname");
// Memo attachments in reports ("aus Memos / Notizen"): web addresses as links ("Internet")
// and other documents ("Dokumente"); pictures of the media table ("aus Medien-Tabelle:":
// 0 "keine", 1 "nur X-markierte", 2 "alle"); "Inhaltsverzeichnis" fields in reports.
inline const QString mMemoWWW = QStringLiteral("mMemoWWW");
inline const QString mMemoDoK = QStringLiteral("mMemoDoK");
inline const QString BildGrp = QStringLiteral("BildGrp");
inline const QString mStrInh = QStringLiteral("mStrInh");
// Life phases in person entries: the kind code "ohne", "mit" or "ausgeschrieben" (0 to 2)
// and "Leb.phasen-Memo"; the layout of person lists (0 "übersichtlich", 1 "fließend").
inline const QString LPKGrp = QStringLiteral("LPKGrp");
inline const QString mBMemo = QStringLiteral("mBMemo");
inline const QString LayoutGrp = QStringLiteral("LayoutGrp");
// The relation definitions: the kinds of connected persons, person to person and marriage
// to person (grids of TAB-joined rows kept in "VerbPers.lst" and "VerbEhe.lst").
inline const QString PPersGrid = QStringLiteral("PPersGrid");
inline const QString EPersGrid = QStringLiteral("EPersGrid");

// Start settings without a control (program settings file): the person entries' media before
// the notes ("mBildvorMemo"), media early in the entry ("Folge1"), children lines as hanging
// paragraphs ("EinrK1"), and the special clan layout with a bracketed italic sources line
// ("ExulB").
inline const QString mBildvorMemo = QStringLiteral("mBildvorMemo");
inline const QString Folge1 = QStringLiteral("Folge1");
inline const QString EinrK1 = QStringLiteral("EinrK1");
inline const QString ExulB = QStringLiteral("ExulB");
// No drag from the sources field of the main window (start setting without a control).
inline const QString noQuZdrag = QStringLiteral("noQuZdrag");
// Day numbers of the last confirmed disclaimer and of the last dismissed output-file hint
// (0: never).
inline const QString DisclaimerDate = QStringLiteral("DisclaimerDate");
inline const QString OutputHintDate = QStringLiteral("OutputHintDate");
// The burial and marriage signs to restore when the Unicode signs are switched off again.
inline const QString Zbest2 = QStringLiteral("Zbest2");
inline const QString Zverh2 = QStringLiteral("Zverh2");
// Generation limits last entered: the tree explorer (and the kind of stems it built last),
// the ancestor tables and their sets, the ancestor chart.
inline const QString BS_stamm = QStringLiteral("BS_stamm");
inline const QString BS_maxGen = QStringLiteral("BS_maxGen");
inline const QString AT_maxGen = QStringLiteral("AT_maxGen");
inline const QString ATA_maxGen = QStringLiteral("ATA_maxGen");

}  // namespace settings::options
