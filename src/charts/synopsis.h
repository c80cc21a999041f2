#pragma once
// The synopsis ("Lebenszeitendiagramm"): the lifetimes of a proband and the ancestors of the
// next four generations, one row per ancestor in Kekule order, on a common axis of 129
// columns of two years each with the most recent years on the left; optionally the chosen
// time-mark groups on a page of their own, drawn on the same axis. Written as fixed-pitch
// RTF lines into the open report file (report kind 6), inside the analysis frame.

#include "charts/analysisframe.h"
#include "charts/timemarks.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

// The axis of a synopsis: Y2 the year of column 1, Y1 = Y2 - 256 that of column 129.
struct SynopsisAxis {
    static constexpr int Width = 129;
    int y2 = 0;
    int y1() const { return y2 - 256; }
    // The column a (fractional) year falls into; may lie outside 1..129.
    int column(double v) const;
    // Y2 for a proband: the smallest year 50k + 4 not before its death (estimated when
    // unknown: birth + 60 before 1901, else the current year).
    static SynopsisAxis forProband(double birthValue, double deathValue, int currentYear);
    // The axis line: "|" in the columns of decade years, "." elsewhere.
    QString axisLine() const;
    // The year labels above and below the axis.
    QString scaleLine() const;
};

// The plain rows of the time-mark page (without RTF) for the chosen groups on an axis; the
// legend lines follow each group. `problems` as for the family analysis.
QStringList SynopsisTimeMarkRows(const TimeMarkSelection& selection, TimeMarkCache& cache, const SynopsisAxis& axis,
                                 QStringList* problems = nullptr);

// TFSyn.WriteSynopsis: `generations` (5 in the menu), person pn with the Kekule number k
// (0: 1). With time marks the chosen groups follow on a new page; no group chosen gives the
// warning and the synopsis without that page. `currentYear` 0 takes it from TodayText().
void WriteSynopsis(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int generations,
                   int pn, const TimeMarkSelection* timeMarks, double k, int currentYear = 0,
                   AnalysisReportFrame::Hooks hooks = {});

}  // namespace charts
