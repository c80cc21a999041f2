#pragma once
// The main window's side of the query expert: its hooks (the grid that shows a result
// table, the list runs, the person shown) and the menu item "Suchen" > "&AbfrageExperte".

#include <QString>

class TFormA;
class TFAbfr;
class TFEditor;
class TFList;
class TFSuch;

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
void CloseSearchWindows(TFormA& main, const QString& databaseDir);
// Closes the quick finder and the name list when they are open: reports and exports start
// without a window that follows the persons while they run.
void CloseFindWindows(TFormA& main);
// Shows a result table in the multipurpose grid, ordered by Sort when it is sorted.
bool ShowResultTable(TFormA& main, const QString& path);

// ---- the SQL editor and the last query's result
// The one SQL editor of the run (created on first use, owned by the main window).
TFEditor& Editor(TFormA& main);
// "Suchen" > "SQL" and "Filter" entries: shows the grid of the kind tag, opens the editor in
// the kind's mode with its preset.
void EditAbfrage(TFormA& main, int tag);
// "Abfrage ändern" / "Filter" > "ändern": the editor with the main query's text or with the
// filter of the table the grid shows.
void MenQueryChangeClick(TFormA& main);
void MenFilterChangeClick(TFormA& main);
// "Ergebnis der letzten Abfrage" (F11): the main query's result in the grid; a warning when
// no query has been opened. False then.
bool letzteAbfrage1Click(TFormA& main);
// "Auswertungen" > "Tabellarische Listen": the predefined lists' window, created on first
// use and released when closed.
void Listen1Click(TFormA& main);
// The window while it is open (tests and session drivers).
TFList* ListWindow();
// "Suchen" > "SuchExperte": when no table is being edited, the search wizard at its first
// step (created on first use, released when closed).
void SuchExperte1Click(TFormA& main);
TFSuch* WizardWindow();

}  // namespace querylink
