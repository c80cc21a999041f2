#pragma once
// Ids of the options of the duplicate search of two databases (TFFus) that the option catalogue
// declares (optioncatalogue_windows.cpp), in its order. An id is "TFFus." followed by the
// component name of the control; the window keeps them in a file of its own (checks/tffus.cpp).

#include <QString>

namespace settings::options::TFFus {

inline const QString EditB = QStringLiteral("TFFus.EditB");
inline const QString TDName = QStringLiteral("TFFus.TDName");
inline const QString SchwCtr = QStringLiteral("TFFus.SchwCtr");
inline const QString DJahrCtr = QStringLiteral("TFFus.DJahrCtr");
inline const QString ComboS = QStringLiteral("TFFus.ComboS");
inline const QString ComboT = QStringLiteral("TFFus.ComboT");
inline const QString FNGrpA = QStringLiteral("TFFus.FNGrpA");
inline const QString FNGrpB = QStringLiteral("TFFus.FNGrpB");
inline const QString woNN = QStringLiteral("TFFus.woNN");
inline const QString ComboA = QStringLiteral("TFFus.ComboA");
inline const QString mList = QStringLiteral("TFFus.mList");
inline const QString PNA = QStringLiteral("TFFus.PNA");
inline const QString PNB = QStringLiteral("TFFus.PNB");
inline const QString SepA = QStringLiteral("TFFus.SepA");
inline const QString SepB = QStringLiteral("TFFus.SepB");

}  // namespace settings::options::TFFus
