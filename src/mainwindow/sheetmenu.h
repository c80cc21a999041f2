#pragma once
// "Auswertungen" > "Familienblätter", "Familienstrukturlisten" and the button "F&B": the family sheet of the person
// shown, the ancestor, descendant and table sheet sets, and the sheet of the person shown as
// plain text in the preview window. The lists run headless; while one runs, the window's
// menus and page are locked, the status bar shows the progress and "Abbrechen" stops it;
// afterwards the window shows the person it started from.

#include <functional>

class TFormA;
namespace lists { struct ListRun; }

// Runs `start` (person shown, its number in the Kekule box) as a list of the main window.
void RunListFromWindow(TFormA& main, const std::function<void(lists::ListRun&, int pn, double k)>& start);

void Familienblatt1Click(TFormA& main);
void VorfahrenSatz1Click(TFormA& main);
// kind 0 all descendants, 1 name stems, 2 father stems, 3 mother stems
void alleNachfahren4Click(TFormA& main, int kind);
void nachTabelle1Click(TFormA& main);
void FBBtnClick(TFormA& main);
// "Statistik erstellen": 0 ancestors by the template, 1 all descendants, 2 a table; the
// life-data window shows the results.
void StatistikErstellenClick(TFormA& main, int which);
// "Familienstrukturlisten": kind 25 (stored family name), 26 father lines, 27 name lines.
void FamilienStrukturListe1Click(TFormA& main, int kind);
// "Ahnenlisten" > "Stämme nach LV" (round false) and "AhnenListenUmlauf nach LV" (round
// true): the stems of the loaded ancestor template.
void AListNachLVClick(TFormA& main, bool round);
