#pragma once
// The charts of the subject statistics ("Sachgebiete"): for one category of one subject in
// one period, the most frequent entries (up to 15) as horizontal stacked bars (the red part
// the mentions together with other items, the green part the rest), a stair line of their
// cumulative share and a pie of the first eight with the rest as "andere". Computed without
// any window from a copy of the subject records; pictures are rendered at a fixed size and
// resolution, the same with or without a display.
//
// Picture names: the subject's code + "w" (category 1) or "m" (category 2) + "A" (bars),
// "B" (stair line) or "C" (pie) + the period ("VNwA0.jpg").

#include "reports/statistics/subjectstatistics.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace reports {

class ReportOutput;

using SubjectRecords = std::array<SubjectRecord, SubjectCount>;
SubjectRecords CopySubjectRecords(const SubjectStatistics& s);

// The window's list of subjects in its own order: its text, the subject shown and the code
// of its pictures.
struct SubjectChartItem {
    const char* text;  // UTF-8
    int subject;       // Subject
    const char* code;
};
inline constexpr int SubjectChartItemCount = 8;
const SubjectChartItem& SubjectChartAt(int item);

inline constexpr int SubjectChartMaxBars = 15;
inline constexpr int SubjectChartPieSlices = 8;

struct SubjectChartBar {
    QString name;
    double combined = 0;  // per cent of all mentions
    double rest = 0;      // per cent
};

struct SubjectChartSlice {
    QString name;
    double share = 0;  // per cent
    QColor colour;
};

struct SubjectCharts {
    bool drawn = false;
    int category = 1;
    int total = 0;            // all mentions of the category in the period
    QStringList title;        // three lines
    QList<SubjectChartBar> bars;
    QList<QPointF> stairs;    // (cumulative share, rank)
    QList<SubjectChartSlice> pie;
};

// The charts of `category` (1 or 2) in `period` of the record. No data (drawn false) when
// the category holds fewer than two entries or fewer than two mentions in the period.
SubjectCharts ComputeSubjectCharts(const SubjectRecord& record, int period, int category,
                                   const QString& statisticsTitle, const QString& periodCaption);

// "VNwA0.jpg": list item, category item (0 women / places of life, 1 men / parishes),
// period, chart 1 (bars), 2 (stair line) or 3 (pie).
QString SubjectDiagramFileName(int item, int categoryItem, int period, int chart);

// The pie's rotation after "<" (left) or ">" with `step` degrees, within 0..359.
int RotatePie(int angle, int step, bool left);

// The fixed picture sizes; at the life-data diagrams' resolution the bars and the pie print
// 85 mm wide and the stair line half of that, so bars and line stand side by side.
QSize SubjectChartPictureSize(int chart);

// A chart (1 bars, 2 stair line, 3 pie turned by `pieAngle`) with its title fitted to `size`
// (see fitSubjectChart); the caller owns it.
QChart* CreateSubjectChart(const SubjectCharts& d, int chart, int pieAngle, QSizeF size);
// The chart's title broken at blanks to the width of `size`, never cut at the chart's edge.
void fitSubjectChart(QChart& c, const SubjectCharts& d, int chart, QSizeF size);

// Renders chart `chart` into a JPEG picture. False with the reason when it cannot be written.
bool SaveSubjectChartPicture(const SubjectCharts& d, int chart, int pieAngle, const QString& path,
                             QString* reason = nullptr);

// Every combination of subject, category and period that has data, its three charts saved
// into `folder` (created when missing); with `out` the report of them (the report kind's
// heading, a heading per subject, the pictures of each combination). The HTML form
// (`forHtml`) saves the bars and the pie only, named `prefix` + file name, and writes no
// report. The paths written; the reason of the first failure in `reason` (the run stops).
struct SubjectChartRun {
    QStringList written;
    int combinations = 0;
    QString reason;
};
SubjectChartRun SaveAllSubjectCharts(const SubjectRecords& records, const QStringList& periodCaptions,
                                     const QString& statisticsTitle, const QString& folder, int pieAngle,
                                     ReportOutput* out, bool forHtml = false, const QString& prefix = QString());

// The report kind of the subject charts.
inline constexpr int SubjectChartsReportKind = 36;

// The sixteen picture codes of the subject charts ("VNm", "VNw", ... "ORTw", "ORTm").
const QStringList& SubjectPictureCodes();

}  // namespace reports
