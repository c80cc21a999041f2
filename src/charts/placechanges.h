#pragma once
// The life places as the place-change charts read them: the one collector of the places
// subsystem (places/lifeplaces.h), under the names the chart code uses.

#include "places/lifeplaces.h"

namespace charts {

namespace lifeplaceoptions = places::lifeplaceoptions;
using places::AddLifePlace;
using places::CollectLifePlaces;
using places::LifePlaceCollector;
using places::LifePlaceDate;
using places::LifePlaceExclusionFile;
using places::LifePlacePlace;
using places::LifePlacesText;
using places::MarriageYearKey;
using places::ReadLifePlaceExclusions;

}  // namespace charts
