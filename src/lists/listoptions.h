#pragma once
// Component names of the settings options that the list generators read. Each constant is
// the name of the settings dialog's control that holds the option (and its ini key).

#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoptions.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace lists::options {

using namespace reports::options;
using reports::options::marriage::LayoutGrp;  // "Layout-Stil": 0 "übersichtlich", 1 "fließend"
using reports::options::marriage::Zschei;
using reports::options::marriage::Zunehel;
using reports::options::marriage::Zverh;
using settings::options::LPKGrp;   // "Lebensphasen-Kürzel": 1 "mit" writes the abbreviations
using settings::options::mStrInh;  // chapter switch "Inhaltsverzeichnis"

using settings::options::GenCtr;
using settings::options::mImplex;
using settings::options::mPGeschw;
using settings::options::mLeg;
using settings::options::mStrEinf;
using settings::options::mStrPers;
using settings::options::mMfAbst;

// The generation budget a walk accepts: the proband's generation and 52 above it keep every
// Kekule number below 2^53, where a double still holds whole numbers exactly.
inline constexpr int MaxGenerations = 53;

}  // namespace lists::options
