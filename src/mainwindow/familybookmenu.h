#pragma once
// "Auswertungen" > "Familienbuch": when the tables are idle, shows the family book window
// (one for the program, modeless) and runs its "Start" as the headless family book, with
// the progress in the status bar and the person shown before the run shown again after it.

class TFormA;

void Familienbuch1Click(TFormA& main);
