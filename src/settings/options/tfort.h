#pragma once
// Ids of the options of the places window (TFOrt) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFOrt." followed by the component name of
// the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFOrt {

inline const QString PLZBox = QStringLiteral("TFOrt.PLZBox");  // "Ort mit PLZ"
inline const QString ComboBox2 = QStringLiteral("TFOrt.ComboBox2");

}  // namespace settings::options::TFOrt
