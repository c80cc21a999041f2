#pragma once
// Ids of the options on the settings dialog's page "Internet-Adressen" (TabSheet10), in the order
// of the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString IntNetGrid = QStringLiteral("IntNetGrid");

}  // namespace settings::options
