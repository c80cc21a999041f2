#pragma once
// The person set of an ancestor site: the proband's ancestors numbered by Kekule numbers,
// each visible ancestor once in a result table with its sort key (surname, given names and
// birth, each followed by " !"), made in the database folder before the run.

#include <QString>

namespace familydb { class FamilyDatabase; }

namespace html {

// Builds the result table at `path` from the ancestors of `proband` within `generations`
// generations, numbered from `start` (1 when below 1). Answers the persons entered; -1 when
// the walk was refused (the generation budget, with its message).
int BuildAncestorSiteTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path);

}  // namespace html
