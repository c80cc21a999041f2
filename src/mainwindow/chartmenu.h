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
// "Grafiken": every chart kind from the person shown (and the remembered person 1 for the
// kinship lines) by its menu Tag: generations asked where the kind needs them, the chart
// file chosen, the chart drawn by the layout program of the settings and shown; a missing
// program opens the settings.
void GrafikenClick(TFormA& main, int tag);
// "Lebensorte" > "Bildschirm" (tag 1) and "Textdatei" (tag 2): the dated places of the person
// shown in a message, or in the text file "LebOrt_p<number>.txt" of the folder for generated
// files, opened with the desktop's program. "Grafik" is GrafikenClick with tag 60.
void Lebensorte1Click(TFormA& main, int tag);
// "Verschiedenes" > "Verwandtschaft": the kinship of the remembered person 1 and the person
// shown in the preview window.
void Verwandtschaft1Click(TFormA& main);
// "Verschiedenes" > "Verwandtschaftslinien": the report of the two persons' lines.
void Verwandtschaftslinien1Click(TFormA& main);
// The button "F&A": the family analysis of the person shown in the window "Familien-Analyse".
void FamilyAnalysisClick(TFormA& main);
// "Ahnengleichheit" > "Mehrfachahnen des Probanden" and "Abstammungslinien eines Mehrfachahnen".
void ImplexReportClick(TFormA& main);
void MultipleAncestorClick(TFormA& main);
// "Verschiedenes" > "Abstammungslinie" (from the remembered person 1's number to the number
// shown) and "Gonosomen-Vererbung".
void DescentLineClick(TFormA& main);
void GonosomeClick(TFormA& main);
// "Synopsis" > "normal" (tag 0) and "mit Zeitmarken" (tag 1).
void SynopsisClick(TFormA& main, int tag);
// "Fenster" > "Zeitmarken": the time-mark choice.
void TimeMarksClick(TFormA& main);
// The main window's analysis window (null before the first analysis).
TFATAnalyse* analysisWindow();

}  // namespace chartmenu
