#pragma once
// Options of the settings dialog the raster map reads, by their component names.

#include "settings/optionids.h"
#include <QString>

namespace maps::options {
using settings::options::MapEdit;
using settings::options::HintBox;
using settings::options::mUniqFil;
}  // namespace maps::options
