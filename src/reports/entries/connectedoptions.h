#pragma once
// Component names of the settings options that the connected-person texts read beside the
// shared report options. Each constant is the name of the settings dialog's control that
// holds the option and its key in the settings files. They live in a namespace of their own,
// so a file that includes the other option headers too never sees a name twice; the marriage
// signs and partner options are those of the marriage texts.

#include "settings/optionids.h"
#include "reports/entries/marriageoptions.h"

#include <QString>

namespace reports::options::connected {

using settings::options::mVPMemo;
using marriage::KindGrp;
using marriage::mEBeruf;
using marriage::mEmit;
using marriage::Zschei;
using marriage::Zunehel;
using marriage::Zverh;

}  // namespace reports::options::connected
