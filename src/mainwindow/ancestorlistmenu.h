#pragma once
// "Auswertungen" > "Ahnenlisten" > "nach Kekule-Nummern" > "NormalForm": starts the headless
// ancestor list of the person shown with its number from the Kekule box. While the list
// runs, the window's menus and page are locked, the status bar shows the progress and a
// button "Abbrechen" stops the run; afterwards the window shows the person it started from.

class TFormA;

void StandardlisteClick(TFormA& main);
