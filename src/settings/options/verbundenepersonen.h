#pragma once
// Ids of the options on the settings dialog's page "Verbundene Personen" (TabSheet12), in the
// order of the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the
// control that shows the option, as a rule also its key in the settings files; code outside
// src/settings names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString PageCtrlVP = QStringLiteral("PageCtrlVP");
// The relation definitions: the kinds of connected persons, person to person and marriage
// to person (grids of TAB-joined rows kept in "VerbPers.lst" and "VerbEhe.lst").
inline const QString PPersGrid = QStringLiteral("PPersGrid");
inline const QString EPersGrid = QStringLiteral("EPersGrid");

}  // namespace settings::options
