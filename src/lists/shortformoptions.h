#pragma once
// Options of the short-form ancestor list ("Ahnenlisten Kurzform" in the settings dialog).

#include "settings/optionids.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageoptions.h"
#include "reports/sources/sourceoptions.h"

#include <QString>

namespace lists::options {

using reports::options::mPatK;  // "Patenkinder", switched off for the list
using reports::options::mPatT;  // "Paten", switched off for the list
using reports::options::mTRZ;   // "Trauzeugen", switched off for the list
using reports::options::ancestor::mKekNrn;
using reports::options::entryparts::mVerbP;  // connected persons, switched off for the list
using reports::options::marriage::KindBox;   // lowered to "mit Ehen" for the list
using reports::options::marriage::KindGrp;
using reports::options::marriage::mEmit;
using reports::options::marriage::mPatF;

using settings::options::mKennW;
using settings::options::mKWList;
using settings::options::mKekList;
using settings::options::mFilList;
using settings::options::mGeschwList;

}  // namespace lists::options
