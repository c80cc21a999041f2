#pragma once
// Ids of the options on the settings dialog's page "Einstellungen" (TabSheet1), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include "familydb/dboptions.h"

#include <QString>

namespace settings::options {

inline const QString PageCont1 = QStringLiteral("PageCont1");
using familydb::options::MusikBox;  // "Meldungen mit Audio-Untermalung"
using familydb::options::Datecopy;  // "Datumsfelder kopieren": baptism (burial) fills an empty birth (death)
using familydb::options::mMark;  // "mit !-Markierung": a copied date without qualifier is marked "!"
inline const QString HintBox = QStringLiteral("HintBox");  // "Kurzhinweise anzeigen": the name hints may be shown
inline const QString mNach = QStringLiteral("mNach");  // "Nachschl.Tabellen bei Eingabe verwenden"
inline const QString mEing = QStringLiteral("mEing");  // "automat. Eingabeergänzung": type-ahead from the lookup tables
// Type-ahead also in the cause-of-death field ("bei Todesursachen") and the grid's
// occupations ("bei Berufen").
inline const QString mEingTU = QStringLiteral("mEingTU");
inline const QString mEingLP = QStringLiteral("mEingLP");  // "bei Berufen"
// "Verknüpfungsfelder änderbar": the link fields (PN, Vater, Mutter ...) may be edited by hand.
inline const QString NumF = QStringLiteral("NumF");
inline const QString mTLMemo = QStringLiteral("mTLMemo");  // "TabellenListe mit Memofeld"
inline const QString mTLgenZeich = QStringLiteral("mTLgenZeich");  // "TabellenListe mit genealog. Zeichen * + oo"
// "TabellenListe: Formelzeichen roh ausgeben": off (the default), values that a spreadsheet
// would compute get a leading apostrophe.
inline const QString mTLFormelRoh = QStringLiteral("mTLFormelRoh");
inline const QString mSTab = QStringLiteral("mSTab");  // keep the list's work table
using familydb::options::dKind;  // "Kinder-Anzeige nachführen": the children list follows the person shown
// "Internet-Verbindung zulassen": web addresses may be opened in the browser.
inline const QString mInternet = QStringLiteral("mInternet");
inline const QString mUniqFil = QStringLiteral("mUniqFil");  // "Datei-Vorschläge eindeutig": propose free file names
// "Automatische Entsperrung bei Eingaben": an entry puts a browsing table into edit state.
inline const QString mEntSp = QStringLiteral("mEntSp");
// "Automatische Dateianzeige": a report file just written is opened for the user at once.
inline const QString mWORD = QStringLiteral("mWORD");
inline const QString mDoScale = QStringLiteral("mDoScale");  // "Skaliert"
using familydb::options::mXBild;  // "Vorzugsbild dauernd anzeigen": the person page shows the preferred picture
inline const QString mUauto = QStringLiteral("mUauto");  // "autom.": volumes are named without asking
inline const QString mSplit = QStringLiteral("mSplit");  // "Ausgabedateien unterteilen": split long lists into volumes
inline const QString SplitCtr = QStringLiteral("SplitCtr");  // entries per volume (100 to 10000)
// "Kinder": 0 "aus Datenbank" (the child links), 1 "aus Ehen-Memo" (the lines of the marriage
// memo).
inline const QString KindGrp = QStringLiteral("KindGrp");
using familydb::options::Forsch;  // researcher's short sign written into a new person's Forscher
inline const QString Kopfzeil = QStringLiteral("Kopfzeil");
// "Kopfzeile in Dokumenten" and its text; the data exchange's e-mail address.
inline const QString mKopfZeil = QStringLiteral("mKopfZeil");
using familydb::options::oLeb;  // "Personen unterdrücken": the privacy filter is on
using familydb::options::ArchGesBox;  // archive law chosen: 0 none (birth-year rule), 1 to 3 a law's protection periods
using familydb::options::Edit1;  // "ab Geb.-Jahr": persons born in or after this year are hidden
using familydb::options::mPunt;  // "markierte Personen": persons with Punt "ja" are hidden
inline const QString mPersName = QStringLiteral("mPersName");  // "nur Personenname": a suppressed person shows the name in parentheses
inline const QString PersUnt = QStringLiteral("PersUnt");  // the placeholder printed for a suppressed person
// Length of the person history and of the list of documents shown ("HistoryListen-Länge").
inline const QString PersLCtr = QStringLiteral("PersLCtr");
inline const QString DateiLCtr = QStringLiteral("DateiLCtr");  // label "Datenbanken" in "HistoryListen-Länge"
inline const QString DocLCtr = QStringLiteral("DocLCtr");  // label "Dok.-Anzeige" in "HistoryListen-Länge"
inline const QString FNGrp = QStringLiteral("FNGrp");  // surname rule of the name stems (item index)
// The family-name separator word ("alias", "gen." ...) and "alle": every listed word is tried.
inline const QString FNSep = QStringLiteral("FNSep");
inline const QString mSepAlle = QStringLiteral("mSepAlle");  // "alle" in "Familienname"
using familydb::options::GenBiasBox;  // "Bias für Gen.zählung": added to every generation number

}  // namespace settings::options
