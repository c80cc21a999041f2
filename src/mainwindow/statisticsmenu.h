#pragma once
// "Auswertungen" > "Statistik - RTF-Ausgabe": the diagram pictures of a chosen statistics
// folder gathered into one report (report kind 37).

class TFormA;

void StatistikRTFAusgabe1Click(TFormA& main);
