#pragma once
// The report-menu items that need more of the main window than a report file: the
// descendant stem lists of the list templates (the settings dialog keeps the templates) and
// the tables of multiple ancestors, shown in the main window's grid.

class TFormA;

// "nummeriert" / "schematisch" > "Stämme nach LV" (fromTable false) and "Stämme aus
// Tabelle" (fromTable true); layout as lists::DescendantLayout.
void DescendantStemsClick(TFormA& main, int layout, bool fromTable);

// "Ahnengleichheit" > "Tabelle der Mehrfach(-Spitzen)-Ahnen des Probanden" (proband true:
// the generations are asked and the person's own Kekule table is built) and "Tabelle aller
// Mehrfach(-Spitzen)-Ahnen" (over the main Kekule table); kind 1 every multiple ancestor,
// 2 the fatherless men among them. The grid shows the table "_Mehrfachahnen.db" of the
// database folder.
void MultipleAncestorsClick(TFormA& main, bool proband, int kind);
