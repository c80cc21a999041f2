#pragma once
// Ids of the options on the settings dialog's page "Formatierungen" (TabSheet3), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include "familydb/dboptions.h"

#include <QString>

namespace settings::options {

inline const QString Zgeb = QStringLiteral("Zgeb");  // sign of birth ("*")
inline const QString Zget = QStringLiteral("Zget");  // sign of baptism ("~")
inline const QString Zgest = QStringLiteral("Zgest");  // sign of death (dagger)
inline const QString Zbest = QStringLiteral("Zbest");  // sign of burial (double dagger)
inline const QString Zverh = QStringLiteral("Zverh");  // the marriage sign
inline const QString Zunehel = QStringLiteral("Zunehel");  // sign of an unmarried union ("o-o")
inline const QString Zschei = QStringLiteral("Zschei");  // sign of a divorce or separation
inline const QString InOrt = QStringLiteral("InOrt");  // "' in ' vor Ortsangaben": a preposition before places
inline const QString mAlter = QStringLiteral("mAlter");  // "mit Altersangabe": the age at death
inline const QString EinzDplBox = QStringLiteral("EinzDplBox");  // "Geb./Tod als": 0 "Doppelereignis", 1 "Einzelereignis"
inline const QString ohnZus = QStringLiteral("ohnZus");  // "Orte ohne Zusatz": places without their addition
inline const QString wPLZ = QStringLiteral("wPLZ");  // "PLZ": country code and postcode before places
using familydb::options::mgLeer;  // "gesch. Leerz.": protected blanks
inline const QString mEmit = QStringLiteral("mEmit");  // "' mit ' Partner": " mit " or " von " before the partner
inline const QString mEText = QStringLiteral("mEText");  // "Ehetext": the marriage text after a known partner
inline const QString mEBeruf = QStringLiteral("mEBeruf");  // "Beruf des Partners": the partner's headline with occupation
inline const QString mPElt = QStringLiteral("mPElt");  // "Eltern des Partners"
inline const QString PartBox = QStringLiteral("PartBox");  // "Partner": 0 "minimal", 1 "Geburts- und Sterbedaten", 2 "erweitert", 3 "+ Personen-Memo", 4 "+ Memo-Bilder"
inline const QString NamBox1 = QStringLiteral("NamBox1");  // name layout: 0 "FName VName", 1 "FName, VName", 2 "VName FName"
inline const QString NamBox2 = QStringLiteral("NamBox2");  // variants: 0 "in Klammern hinter Name", 1 "im Textkörper"
inline const QString mFN2fett = QStringLiteral("mFN2fett");  // "(FName2) = fett": variants bold with the surname
inline const QString mbekVerw = QStringLiteral("mbekVerw");  // "eingeschränkte Bezeichnungen": only the named kinship words
using familydb::options::Unsch;  // "Unschärfe als Präfix": qualifiers of dates are worded ("vor", "ca.")
using familydb::options::nurJahr;  // "nur Jahreszahl": dates are shown by their year only
using familydb::options::BCGrp;  // suffix of negative years ("v.Chr.")
inline const QString NFnumBox = QStringLiteral("NFnumBox");  // descendant numbering: A1, A2, A3, B1, B2, B3
inline const QString mBmk = QStringLiteral("mBmk");  // "als Hyperlinks": references are hyperlinks
inline const QString mPageRef = QStringLiteral("mPageRef");  // "mit Seitenverweisen": references carry page numbers
// Which of the three font settings the RTF ancestor tables use (0 to 2).
inline const QString ATFontGrp = QStringLiteral("ATFontGrp");
// Life phases in person entries: the kind code "ohne", "mit" or "ausgeschrieben" (0 to 2)
// and "Leb.phasen-Memo"; the layout of person lists (0 "übersichtlich", 1 "fließend").
inline const QString LPKGrp = QStringLiteral("LPKGrp");

}  // namespace settings::options
