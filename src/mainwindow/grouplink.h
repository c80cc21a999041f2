#pragma once
// The main window's side of the group window and the table grid: "Fenster" > "Gruppen",
// "Fenster" > "Gitterdarstellung für" > "Ahnen.db" ... "Medien.db", and the groups the
// family book's "einbinden" takes from the group window.

#include "lists/familybook/fbgroups.h"

class TFormA;
class TFGrp;
class TFGitt;

namespace grouplink {

// "Fenster" > "Gruppen": the one group window (created on first use, released when closed).
TFGrp* Gruppen1Click(TFormA& main);
// The group window while it is open (tests and session drivers).
TFGrp* GroupWindow();
// The validated groups of the group window's chosen list (the window is made when missing,
// so that its saved state is read).
lists::familybook::GroupSource FamilyBookGroups(TFormA& main);

// "Fenster" > "Gitterdarstellung für" > kind 1..6: the one table grid, showing that table.
TFGitt* GitterDarstClick(TFormA& main, int kind);
TFGitt* GridWindow();

}  // namespace grouplink
