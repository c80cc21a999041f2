#pragma once
// Component names of the options that the person supplements and the kinship words read
// (each the name of the control holding the option, and its ini key).

#include "reports/output/reportoptions.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourceoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using settings::options::mEMemo;
using settings::options::wwwGrp;
using settings::options::BildGrp;                                  // pictures of the media, same items
using settings::options::DokGrp;
using settings::options::mQBild;
using settings::options::mLastChg;
using settings::options::mVerw;
using settings::options::mbekVerw;
using settings::options::TFAbfr::mKTabMemo;
using settings::options::TFAbfr::mVorlauffett;
using settings::options::TFAbfr::mFolgeVerw;

// The items of wwwGrp, BildGrp, AVGrp and DokGrp.
namespace mediachoice {
inline constexpr int None = 0;
inline constexpr int Marked = 1;
inline constexpr int All = 2;
}  // namespace mediachoice

}  // namespace reports::options
