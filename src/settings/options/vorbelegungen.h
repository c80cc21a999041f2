#pragma once
// Ids of the options on the settings dialog's page "Vorbelegungen" (TabSheet6), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include "familydb/dboptions.h"

#include <QString>

namespace settings::options {

inline const QString StringGrid1 = QStringLiteral("StringGrid1");
using familydb::options::mJedMal;  // "bei jeder Anwendung anzeigen": presets are confirmed per new person

}  // namespace settings::options
