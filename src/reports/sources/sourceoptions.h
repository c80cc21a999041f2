#pragma once
// Component names of the settings options that the source texts of reports read (the
// "&Quellen" page, the person lists' source line and connected persons, the special files,
// and the data exchange window's GEDCOM source boxes). Each constant is the name of the
// control that holds the option and its key in the settings files.

#include "lookup/reportlookup.h"
#include "reports/output/reportoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using lookup::options::mDOC;     // "einfügen": source texts are inserted
using lookup::options::mQid;     // "Quellenkürzel": the key is printed in front of a note
using settings::options::DocEdit;  // the document folder of the source files
using settings::options::JPGEdit;  // the picture folder

inline const QString QTGrp = QStringLiteral("QTGrp");            // "Umfang der Ausgabe": 0 "vollständig", 1 "Qu.-beschreibungen u. -zitate"
inline const QString mKurzTit = QStringLiteral("mKurzTit");      // "Kurztitel (Feld Bedeutung)": short title instead of the description
inline const QString nurDOC = QStringLiteral("nurDOC");          // "nur aus Quellen-Dateien": plain keys get no note
inline const QString bEreig = QStringLiteral("bEreig");          // "...-zeichen beim Ereignis": notes stand at the event
inline const QString elimZitat = QStringLiteral("elimZitat");    // "Quellenangaben unterdrücken": slash tokens leave the text
inline const QString mTxtQu = QStringLiteral("mTxtQu");          // "zusätzlich Quellen in Texten": keys of texts go to the appendix
inline const QString mQuell = QStringLiteral("mQuell");          // "Quellenzeile" of person entries
inline const QString mQbdPers = QStringLiteral("mQbdPers");      // source list "bei der Person"
inline const QString mPatT = QStringLiteral("mPatT");            // "Paten" in the body text
inline const QString mPatK = QStringLiteral("mPatK");            // "Patenkinder" in the body text
inline const QString mTRZ = QStringLiteral("mTRZ");              // "Trauzeugen" in the body text
inline const QString mVPElt = QStringLiteral("mVPElt");          // connected persons "mit Eltern"
inline const QString mfortlfd = QStringLiteral("mfortlfd");      // connected persons "fortlaufend"
inline const QString mBiog = QStringLiteral("mBiog");            // notes "aus Dateien B_*.rtf"
inline const QString mXDOC = QStringLiteral("mXDOC");            // notes "aus Dateien X_*.rtf"
inline const QString mVDOC = QStringLiteral("mVDOC");            // excursus "aus Dateien V_*.rtf"
inline const QString mStrExkurse = QStringLiteral("mStrExkurse");  // appendix "Hintergrundthemen"
inline const QString mZwiUeb = QStringLiteral("mZwiUeb");        // "Zwischenüberschriften"
// GEDCOM export: the boxes of the data exchange window, named as the option store names them
inline const QString SOURBox = QStringLiteral("TFDExch.SOURBox");          // "Quellenhinweise"
inline const QString VollSour = QStringLiteral("TFDExch.VollSour");        // "mit Quellentexten"
inline const QString mMedFilesGC = QStringLiteral("TFDExch.mMedFilesGC");  // "Mediendateien kopieren"
inline const QString BDOC = QStringLiteral("TFDExch.BDOC");                // "Sonder-Texte B_*.rtf"
inline const QString XDOC = QStringLiteral("TFDExch.XDOC");                // "Sonder-Texte X_*.rtf"

}  // namespace reports::options
