#pragma once
// Ids of the options of the main window (TFormA) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFormA." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFormA {

inline const QString KGenCtr = QStringLiteral("TFormA.KGenCtr");
inline const QString Width = QStringLiteral("TFormA.Width");
inline const QString Height = QStringLiteral("TFormA.Height");
inline const QString Left = QStringLiteral("TFormA.Left");
inline const QString Top = QStringLiteral("TFormA.Top");

}  // namespace settings::options::TFormA
