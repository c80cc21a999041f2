#pragma once
// Ids of the options of the places reload window (TFFOrt) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFFOrt." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFFOrt {

inline const QString N1Name = QStringLiteral("TFFOrt.N1Name");

}  // namespace settings::options::TFFOrt
