#pragma once
// Ids of the options of the source-file window (TFDOC) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFDOC." followed by the component name of
// the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFDOC {

inline const QString AbsMarke = QStringLiteral("TFDOC.AbsMarke");

}  // namespace settings::options::TFDOC
