#pragma once
// Component names of the settings options that the whole entries of ancestor and clan lists
// read beyond those of the phrases and blocks they compose. Each constant is the name of the
// settings dialog's control that holds the option and its key in the settings files.

#include "settings/optionids.h"
#include <QString>

namespace reports::options::ancestor {

using settings::options::mKekNrn;
using settings::options::mInxRedu;

}  // namespace reports::options::ancestor
