#pragma once
// "Auswertungen" > "Statistik - RTF-Ausgabe": the diagram pictures of a chosen statistics
// folder gathered into one report (report kind 37).

#include <QString>
#include <QStringList>

class TFormA;

// The rows of the settings' period grid as typed, as many as the row count says; the grid is
// checked first (a faulty year is warned about and kept).
QStringList StatisticsPeriodRows();

void StatistikRTFAusgabe1Click(TFormA& main);

// The report of the diagram pictures of a statistics folder (report kind 37), asked for by
// the life-data window's "alle Diagramme".
void WriteLifeDataReport(TFormA& main, const QString& title, const QString& folder);
