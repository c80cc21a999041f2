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
// "Suchen" > "Personensuche über &Standard-Suchschlüssel" (mode 1) and "... über &eigenen
// Suchschlüssel" (mode 0): when no table is being edited, opens the quick finder, created on
// first use and released when closed.
void PersonenSucheClick(TFormA& main, int mode);
// "Suchen" > "Personensuche über Abfrage": when no table is being edited, opens the person
// search by key and terms, created on first use and released when closed.
void PersonensucheberAbfrage1Click(TFormA& main);
// "Suchen" > "Personensuche über Namenliste: ..." (sort kind 0 or 1): opens the name list.
void NamenlisteClick(TFormA& main, int sortKind);
// The name list in lookup mode while a person is typed: sort kind 0, searched for `text`
// (surname and given name being typed), without parents, options or choice.
void NamenlisteLookup(TFormA& main, const QString& text);
// The quick finder and the name list let go of their tables; the name lists of the
// database folder are removed (the database closes).
void CloseSearchWindows(const QString& databaseDir);
// Shows a result table in the multipurpose grid, ordered by Sort when it is sorted.
bool ShowResultTable(TFormA& main, const QString& path);

}  // namespace querylink
