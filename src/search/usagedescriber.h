#pragma once
// How the usage display words a person's row: the name, the short life dates as the
// reports give them and the sort key of the lists (normalised surname, given names, birth).
// The wording is that of the persons at a place, which the place descriptions share.

#include "exchange/placeusage.h"
#include "search/usagesearch.h"

namespace search {

using exchange::UsageDescriberFor;

}  // namespace search
