#pragma once
// Component names of the settings options that the marriage, partner and children texts of
// report entries read. Each constant is the name of the settings dialog's control that holds
// the option and its key in the settings files. They live in a namespace of their own, so a
// file that includes the other option headers too never sees a name twice.

#include "settings/optionids.h"

#include <QString>

namespace reports::options::marriage {

using settings::options::Zverh;
using settings::options::Zunehel;
using settings::options::Zschei;
using settings::options::mgLeer;
using settings::options::KindGrp;  // "Kinder": 0 "aus Datenbank", 1 "aus Ehen-Memo"
using settings::options::KindBox;
using settings::options::KdSelGrp;
using settings::options::LayoutGrp;  // "Layout-Stil": 0 "übersichtlich" (line break after a child's name), 1 "fließend"
using settings::options::mEmit;
using settings::options::mEBeruf;
using settings::options::PartBox;
using settings::options::mEText;
using settings::options::mPElt;
using settings::options::mPatF;
using settings::options::mPMemo;
inline const QString mAbk = QStringLiteral("mAbk");            // family book "verwenden": abbreviations

}  // namespace reports::options::marriage
