#pragma once
// Component names of the settings options that the phrase builders read (names, dates,
// places, life events, index entries). Each constant is the name of the settings dialog's
// control that holds the option and its key in the settings files.

#include "familydb/dboptions.h"
#include "reports/output/reportoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using familydb::options::BCGrp;    // suffix of negative years ("v.Chr.")
using familydb::options::nurJahr;  // "nur Jahreszahl": dates by their year only
using familydb::options::Unsch;    // "Unschärfe als Präfix": qualifiers are worded
using familydb::options::oLeb;     // "Personen unterdrücken": the privacy filter is on
using familydb::options::mPunt;    // "markierte Personen" are hidden too
using familydb::options::ArchGesBox;  // archive law chosen (0: birth-year rule)
using familydb::options::Edit1;    // "ab Geb.-Jahr": the limit year of the birth-year rule
using settings::options::FNGrp;    // filing surname: "FName", "FName2", right or left part
using settings::options::Folge1;   // media early in person entries
using settings::options::mBildvorMemo;  // media before the notes (when not early)
using settings::options::EinrK1;   // children and connected persons as hanging paragraphs

// ---- names
inline const QString NamBox1 = QStringLiteral("NamBox1");      // name layout: 0 "FName VName", 1 "FName, VName", 2 "VName FName"
inline const QString NamBox2 = QStringLiteral("NamBox2");      // variants: 0 "in Klammern hinter Name", 1 "im Textkörper"
inline const QString mFN2fett = QStringLiteral("mFN2fett");    // "(FName2) = fett": variants bold with the surname
inline const QString mSchreibw = QStringLiteral("mSchreibw");  // "Schreibweisen": show spelling variants
inline const QString mKekm = QStringLiteral("mKekm");          // "Kek.-Pers. markieren": underline persons with a Kekule number
inline const QString mRegFN = QStringLiteral("mRegFN");        // "FName-Regel": index surname by the filing rule
inline const QString mInxNZus = QStringLiteral("mInxNZus");    // "Zusatz": short life dates in index and register entries
inline const QString mNamChg = QStringLiteral("mNamChg");      // "geänderte Namen": former and later surname in the index
inline const QString mEheNam = QStringLiteral("mEheNam");      // "Ehenamen ": a wife indexed under her husbands' surnames
using settings::options::FNSep;          // "Teiler": separator word of the left/right surname rules
using settings::options::mSepAlle;    // "alle": every separator word is tried
inline const QString mRel = QStringLiteral("mRel");            // religion "einfügen": the religion in person headlines
// ---- privacy
inline const QString PersUnt = QStringLiteral("PersUnt");      // the placeholder printed for a suppressed person
inline const QString mPersName = QStringLiteral("mPersName");  // "nur Personenname": a suppressed person shows the name in parentheses
// ---- events and places
inline const QString Zgeb = QStringLiteral("Zgeb");            // sign of birth ("*")
inline const QString Zget = QStringLiteral("Zget");            // sign of baptism ("~")
inline const QString Zgest = QStringLiteral("Zgest");          // sign of death (dagger)
inline const QString Zbest = QStringLiteral("Zbest");          // sign of burial (double dagger)
inline const QString EinzDplBox = QStringLiteral("EinzDplBox");  // "Geb./Tod als": 0 "Doppelereignis", 1 "Einzelereignis"
inline const QString InOrt = QStringLiteral("InOrt");          // "' in ' vor Ortsangaben": a preposition before places
inline const QString mAlter = QStringLiteral("mAlter");        // "mit Altersangabe": the age at death
inline const QString mTU = QStringLiteral("mTU");              // "Todesursache": the cause of death
inline const QString LabelnurJ = QStringLiteral("LabelnurJ");  // "Datum: nur Jahr" for chart labels
inline const QString ohnZus = QStringLiteral("ohnZus");        // "Orte ohne Zusatz": places without their addition
inline const QString wPLZ = QStringLiteral("wPLZ");            // "PLZ": country code and postcode before places
inline const QString mInxPLZ = QStringLiteral("mInxPLZ");      // "PLZ" in place registers and index entries
inline const QString mOrt3 = QStringLiteral("mOrt3");          // "#-Zusatz" in place registers and index entries
// ---- numbers and references
inline const QString NFnumBox = QStringLiteral("NFnumBox");    // descendant numbering: A1, A2, A3, B1, B2, B3
inline const QString mNoALno = QStringLiteral("mNoALno");      // "eingeschränkt": no references in ancestor lists

}  // namespace reports::options
