#pragma once
// Every header of option ids at once, for code that has not yet named the pages and windows it
// reads. New code includes the header of the area an option belongs to (settings/options/).

#include "settings/options/anhaenge.h"
#include "settings/options/einstellungen.h"
#include "settings/options/formatierungen.h"
#include "settings/options/grafiken.h"
#include "settings/options/internetadressen.h"
#include "settings/options/landkarten.h"
#include "settings/options/listenvorlagen.h"
#include "settings/options/medien.h"
#include "settings/options/personenlisten.h"
#include "settings/options/programwide.h"
#include "settings/options/quellen.h"
#include "settings/options/statistik.h"
#include "settings/options/tfabfr.h"
#include "settings/options/tfahnl.h"
#include "settings/options/tfcheck.h"
#include "settings/options/tfdexch.h"
#include "settings/options/tfdoc.h"
#include "settings/options/tfhtml.h"
#include "settings/options/tffort.h"
#include "settings/options/tffus.h"
#include "settings/options/tforma.h"
#include "settings/options/tfort.h"
#include "settings/options/verbundenepersonen.h"
#include "settings/options/verschiedenes.h"
#include "settings/options/verzeichnisse.h"
#include "settings/options/vorbelegungen.h"

namespace settings::options {

using TFCheck::OStat;
using TFDExch::Mail;

}  // namespace settings::options
