#pragma once
// The statistics as text (report kind 15, the "Plot-Datei"): the table of plot values (bin
// edges and counts per period, for other charting tools), the table of single values, text
// histograms of the life-data slots drawn with "X" and ranked text histograms of the
// subjects. The histograms are laid out in a 74-column line for a fixed-width font.

#include <QString>
#include <QStringList>

namespace reports {

class LifeDataTables;
class ReportOutput;
class SubjectStatistics;

inline constexpr int StatisticsTextReportKind = 15;

struct PlotFileParts {
    bool plotValues = false;     // "Plotwerte"
    bool singleValues = false;   // "Tst-Tabelle"
    bool lifeData = false;       // "Lebensdaten-Diagramme"
    bool subjects = false;       // "Sachgebiets-Diagramme"
    bool any() const { return plotValues || lifeData || subjects; }
};

// Characters per unit of a bar `width` characters long for the largest value `max`: 1, 2
// or 3, or a fraction (one character for several units).
double BarScale(int width, double max);
// "XXX = 1 Einh." or "X = 3 Einh."; empty for 0.
QString BarScaleNote(double scale);
// A 74-column line with `text` centred (from column 38 - length / 2).
QString CenteredLine(const QString& text);

// The lines of the histograms (plain text, one entry per line), as they are written.
QStringList SingleHistogramLines(const LifeDataTables& t, int slot, int period);
QStringList PairedHistogramLines(const LifeDataTables& t, int slot, int legend, int period);
QStringList SubjectHistogramLines(const SubjectStatistics& s, int subject, int period, int category,
                                  const QStringList& periodCaptions);
// The plot table's two lines of slot k for period p: the bin line (empty for the second slot
// of a pair) and the count line.
QStringList PlotTableLines(const LifeDataTables& t, int slot, int period);

// Writes the parts chosen into the open report (opened by the caller with kind 15).
void WritePlotFile(ReportOutput& out, const LifeDataTables& t, const SubjectStatistics* s, const QString& title,
                   const PlotFileParts& parts);

}  // namespace reports
