#pragma once
// "Dreierzahlen": for every ancestor of a person, the sum of the ages of three fathers and
// the sum of the ages of three mothers at the conception of their children (the person's own
// parent and the parents of both its parents), written as a table. Only complete dates
// without qualifier count; an ancestor whose sums are both unknown gets no line.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

namespace lists {

inline const QString TripleNumberTableName = QStringLiteral("_TravailDRZ.db");
// Report kind of the list.
inline constexpr int ReportKindTripleNumbers = 91;

// The age in years of the father (fatherSide) or the mother of pn at pn's conception: birth
// (or baptism when the birth is missing or withheld) of both, complete dates without
// qualifier, child - parent - 0.75; 0 when anything is missing.
double ParentAgeAtConception(familydb::FamilyDatabase& db, int pn, bool fatherSide);

// Writes the list of the ancestors of `proband` numbered from `start` (below 1: 1) for the
// generations of the "Generationen" setting into the open report and finishes the list.
// Answers the lines written; the work tables are gone on every path out.
int WriteTripleNumbers(ListRun& run, int proband, double start);

// The menu item: the report file of the list, then the list; errors are shown.
ItemResult RunTripleNumbersItem(ListRun& run, int pn, double k);

}  // namespace lists
