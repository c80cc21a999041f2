#pragma once
// Ids of the options of the preview window (TFAhnL) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFAhnL." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFAhnL {

inline const QString FontName = QStringLiteral("TFAhnL.FontName");
inline const QString FontColor = QStringLiteral("TFAhnL.FontColor");
inline const QString FontSize = QStringLiteral("TFAhnL.FontSize");
inline const QString Fontbold = QStringLiteral("TFAhnL.Fontbold");
inline const QString Fontitalic = QStringLiteral("TFAhnL.Fontitalic");

}  // namespace settings::options::TFAhnL
