#pragma once
// The keys of the multipurpose grid that reach the lookup, places and calendar windows: F12
// in a cell looks its word up (or shows the calendar, a source entry or an explanation file),
// typing in a cell's editor completes the word from its lookup table, and leaving a cell
// that was typed in looks its value up (the last two while the options for look-ups on
// input ask for it). "OK" of the lookup or places window writes into the cell that asked.

class GridArea;
class TFormA;
class TFNach;
class QObject;

QObject* installGridLookupHooks(TFormA& main, GridArea& grid, TFNach& lookupWindow);
