#pragma once
// Ids of the options of the checks window (TFCheck) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFCheck." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include "familydb/dboptions.h"

#include <QString>

namespace settings::options::TFCheck {

inline const QString PageControl1 = QStringLiteral("TFCheck.PageControl1");
inline const QString FDat = QStringLiteral("TFCheck.FDat");
inline const QString FStat = QStringLiteral("TFCheck.FStat");
inline const QString VDat = QStringLiteral("TFCheck.VDat");
inline const QString VStat = QStringLiteral("TFCheck.VStat");
inline const QString TDat = QStringLiteral("TFCheck.TDat");
inline const QString TStat = QStringLiteral("TFCheck.TStat");
inline const QString QDat = QStringLiteral("TFCheck.QDat");
inline const QString QStat = QStringLiteral("TFCheck.QStat");
inline const QString BDat = QStringLiteral("TFCheck.BDat");
inline const QString BStat = QStringLiteral("TFCheck.BStat");
inline const QString ODat = QStringLiteral("TFCheck.ODat");
// The checks window's status stamp of the last places check; records a merge of another
// places table completes are stamped with it.
inline const QString OStat = QStringLiteral("TFCheck.OStat");
inline const QString AbkDat = QStringLiteral("TFCheck.AbkDat");
inline const QString AbkStat = QStringLiteral("TFCheck.AbkStat");
inline const QString ADat = QStringLiteral("TFCheck.ADat");
inline const QString AStat = QStringLiteral("TFCheck.AStat");
inline const QString EDat = QStringLiteral("TFCheck.EDat");
inline const QString EStat = QStringLiteral("TFCheck.EStat");
inline const QString LDat = QStringLiteral("TFCheck.LDat");
inline const QString LStat = QStringLiteral("TFCheck.LStat");
inline const QString KDat = QStringLiteral("TFCheck.KDat");
inline const QString KStat = QStringLiteral("TFCheck.KStat");
inline const QString QZDat = QStringLiteral("TFCheck.QZDat");
inline const QString QZStat = QStringLiteral("TFCheck.QZStat");
inline const QString QDDat = QStringLiteral("TFCheck.QDDat");
inline const QString QDStat = QStringLiteral("TFCheck.QDStat");
inline const QString MStat = QStringLiteral("TFCheck.MStat");
using familydb::options::maxLA;  // highest plausible age in years
using familydb::options::minHA;  // lowest plausible marriage age in years
using familydb::options::maxGebTauf;  // longest plausible time from birth to baptism in years
using familydb::options::maxTodBest;  // longest plausible time from death to burial in years
inline const QString minChild = QStringLiteral("TFCheck.minChild");  // "min. Alter"
inline const QString maxChild = QStringLiteral("TFCheck.maxChild");  // "max. Alter (Frauen)"
inline const QString delChild = QStringLiteral("TFCheck.delChild");  // "min. Geburtsabstand"
inline const QString maxKind = QStringLiteral("TFCheck.maxKind");  // "max. Geburtsabstand"
inline const QString ComboBox1 = QStringLiteral("TFCheck.ComboBox1");
inline const QString RufNcodBox = QStringLiteral("TFCheck.RufNcodBox");  // "Codierung durch"
inline const QString RufNGrp1 = QStringLiteral("TFCheck.RufNGrp1");  // "Codierung des Rufnamens"
inline const QString RufNGrp2 = QStringLiteral("TFCheck.RufNGrp2");  // "codierter Rufname steht"

}  // namespace settings::options::TFCheck
