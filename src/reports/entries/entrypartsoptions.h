#pragma once
// Component names of the settings options that the middle and end parts of a person entry
// read beside the shared report options. Each constant is the name of the settings dialog's
// control that holds the option and its key in the settings files. They live in a namespace
// of their own, so a file that includes the other option headers too never sees a name twice.

#include "settings/optionids.h"
#include <QString>

namespace reports::options::entryparts {

using settings::options::mHerk;
using settings::options::mVerbP;
using settings::options::mPSig;
using settings::options::mVSig;
using settings::options::mStatus;
using settings::options::mForsch;
using settings::options::mPN;
using settings::options::mPSigAbk;
using settings::options::mVSigAbk;
using settings::options::mStatAbk;
using settings::options::mForschAbk;

}  // namespace reports::options::entryparts
