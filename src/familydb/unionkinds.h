#pragma once
// The kinds of union: a code of Ehen.db's field A and its name ("K" "Kirchliche Trauung",
// "U" "Uneheliche Verbindung", ...), held in the program context's UnionKinds and UnionKindNames.
// They belong to the database layer: every import, export and report that reads them fills
// them through this call, so a run without the main window knows them as well.

namespace familydb {

// Fills UnionKinds and UnionKindNames when they are empty.
void EnsureUnionKinds();

}  // namespace familydb
