#pragma once
// The 23 life-data diagrams of a statistics run: what each shows (computed from the tables
// without any window), the chart drawn from it, and the picture written from the chart at a
// fixed size and resolution, the same with or without a display.
//
// Each diagram has an upper chart (bars: the share of each bin in per cent; for "Lebende"
// the mean number of living persons) and a lower chart (lines: the cumulative share; for the
// time diagrams the same values as lines). Picture names: "LD" + the diagram's number (two
// digits) + "A" (upper) or "B" (lower) + the period (for time diagrams the century index).

#include <QColor>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace reports {

class LifeDataTables;

enum class DiagramKind { Paired, Single, Time };

struct LifeDataDiagramItem {
    const char* text;  // the window's list item (UTF-8)
    int slot;          // first slot
    DiagramKind kind;
    int number;        // picture number (the pair's second slot)
};
inline constexpr int LifeDataDiagramCount = 23;
const LifeDataDiagramItem& LifeDataDiagramAt(int item);
// The item showing slot k (first or second slot of a pair); -1 for none.
int LifeDataDiagramOfSlot(int k);

struct DiagramSeries {
    QString name;
    QColor colour;
    QList<QPointF> points;
    QStringList labels;  // month diagrams: one label per point
};

struct LifeDataDiagram {
    bool drawn = false;
    QString noData;          // "Lebensalter: Keine Daten" when nothing is drawn
    int number = 0;          // picture number
    QStringList title;       // the chart title's lines
    QString axisTitle;       // x axis
    QString valueTitle;      // y axis
    double xMin = 0, xMax = 1, labelStep = 0;
    bool legend = false;
    bool lowerChart = true;  // the lower chart is shown (more than one bin)
    QList<DiagramSeries> bars, lines;
};

// The diagram `item` (0..22) for `period` (for time diagrams the century 0-4).
// `timeDiagrams`: the settings' "Zeitdiagramme erstellen"; without it the time diagrams say
// "Nicht berechnet".
LifeDataDiagram ComputeLifeDataDiagram(const LifeDataTables& t, int item, int period, const QString& statisticsTitle,
                                       bool timeDiagrams);

// "LD10A2.jpg": number, chart 1 (upper, "A") or 2 (lower, "B"), period.
QString LifeDataDiagramFileName(int number, int chart, int period);

// The locale of the diagrams' numbers: the German of the interface ("39,38").
QLocale StatisticsLocale();
// The fixed picture size and resolution of saved diagrams.
inline constexpr QSize DiagramPictureSize(1000, 500);

// A chart of the diagram: chart 1 bars, chart 2 lines, fitted to `size` (see
// fitDiagramChart). The caller owns it.
QChart* CreateDiagramChart(const LifeDataDiagram& d, int chart, QSizeF size = DiagramPictureSize);
// Fits a chart of the diagram to the size it is shown or saved at: the title's lines are broken
// at blanks to the width, never cut at the chart's edge, and the captions under the bars stand
// upright where they find no room side by side.
void fitDiagramChart(QChart& chart, const LifeDataDiagram& d, QSizeF size);
// A chart's title of these lines, each broken at blanks to fit a chart `width` pixels wide.
void fitChartTitle(QChart& chart, const QStringList& lines, qreal width);
// 299 dpi prints the 1000 pixels 85 mm wide: two diagrams side by side on a page.
inline constexpr int DiagramPictureDpi = 299;

// Renders the chart at `size` pixels into a JPEG picture carrying `dpi` as its resolution.
// The folder must exist. False with the reason when the file cannot be written.
bool SaveDiagramPicture(const LifeDataDiagram& d, int chart, const QString& path, QString* reason = nullptr,
                        QSize size = DiagramPictureSize, int dpi = DiagramPictureDpi);

// Renders any chart the same way (fixed size, drawn at 96 dpi, `dpi` written into the JPEG
// header). The chart stays the caller's.
bool SaveChartPicture(QChart& chart, const QString& path, QString* reason = nullptr, QSize size = DiagramPictureSize,
                      int dpi = DiagramPictureDpi);

// Saves both charts of every diagram that has data, for every period (life-data diagrams)
// and, with time diagrams, every century, into `folder` (created when missing), the names
// prefixed by `prefix`. The paths written in order, upper chart before lower; the reason of
// the first failure in `reason` (the run stops there).
QStringList SaveAllDiagramPictures(const LifeDataTables& t, const QString& statisticsTitle, bool timeDiagrams,
                                   const QString& folder, const QString& prefix = QString(), QString* reason = nullptr);

}  // namespace reports
