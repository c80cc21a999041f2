#pragma once
// The main window's side of the query expert: its hooks (the grid that shows a result
// table, the list runs, the person shown) and the menu item "Suchen" > "&AbfrageExperte".

#include <QString>

class TFormA;
class TFAbfr;

namespace querylink {

// Gives the query expert the open database and the main window's services.
void install(TFormA& main, TFAbfr& window);
// "Suchen" > "&AbfrageExperte": when no table is being edited, shows the query expert.
void Abfrage1Click(TFormA& main);
// Shows a result table in the multipurpose grid, ordered by Sort when it is sorted.
bool ShowResultTable(TFormA& main, const QString& path);

}  // namespace querylink
