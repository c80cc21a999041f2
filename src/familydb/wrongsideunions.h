#pragma once
// The unions in which a person stands on the other sex's side: a man or a person of
// unknown sex entered as the woman of a union, a woman entered as its man. The main menu's
// "falsche Ehen anzeigen" shows them in the multipurpose grid so they can be mended.

namespace familydb {

class FamilyDatabase;

// Restricts Ehen.db to the unions of the current person of Ahnen.db on the wrong side (a
// person whose sex is not "f" on the woman's index, a woman on the man's index, ordinals 0
// to 100) and stands on the first of them. False when there is none, when no person is
// current or when a table is closed; the range stays set whenever it could be set.
bool DisplayfalscheEhen(FamilyDatabase& db);

}  // namespace familydb
