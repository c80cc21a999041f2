#pragma once
// The dated places of a person's life, for the raster map's persons' places and paths:
// birth (or baptism), the life phases, death (or burial), each place once, in date order,
// with the coordinates the places table holds for them.

#include "maps/rastermap.h"

#include <QList>
#include <QString>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace reports::charts {

// Nothing for a person that does not exist or that the privacy filter keeps out of output.
// `orte` is an open places table (its cursor moves); places not found there or without
// coordinates are left out. The person's record stays current.
QList<maps::LifePlace> CollectLifePlaces(familydb::FamilyDatabase& db, db::Table& orte, int pn);

}  // namespace reports::charts
