#pragma once
// "Auswertungen" > "Ahnentafeln" (the drawn tables, the set, the forms), "Verschiedenes" >
// "AT-Analyse" and the button "AT" (the screen ancestor chart): each starts the headless
// run of the charts subsystem for the person shown and its number in the Kekule box.

class TFormA;
class TFATAnalyse;

namespace chartmenu {

// "4 Generationen", "5 Generationen" (4, 5) and "6./7. Generation" (7).
void AncestorTableClick(TFormA& main, int generations);
void AhnentafelsatzClick(TFormA& main);
// "nach Schablone": kinds 360 to 364.
void ATSchabloneClick(TFormA& main, int kind);
// The screen ancestor chart of the person shown.
void ATBtnClick(TFormA& main);
// "AT-Analyse": the depth asked, the analysis window shown.
void ATAnalyseClick(TFormA& main);
// "Grafiken" > "Ahnentafel": generations asked, the chart file chosen, the chart drawn by the
// layout program of the settings and shown; a missing program opens the settings.
void GrafikenClick(TFormA& main, int tag);
// The ancestor generations last asked for a chart.
int& chartAncestorGenerations();
// The analysis window of this run (null before the first analysis).
TFATAnalyse* analysisWindow();

}  // namespace chartmenu
