#pragma once
// The tree list "Stammbaum-Liste": the explorer's tree printed as an RTF report (report kind
// 24), one line per node, indented by its depth and joined to its parent by drawn branch
// lines, with a line of vertical bars between two nodes. The list follows the tree as it is
// shown: the subtree of a collapsed node is left out and its line gets "+" as its branch.
// In colour, women, men and the bars of each depth have colours of their own.

#include "search/treeexplorer.h"
#include "settings/chartlines.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reports { class ReportOutput; }

namespace search {

inline constexpr int kTreeListReportKind = 24;

// The prefix of a line (indent and connector) as RTF: in colour every "|" and every branch
// character is put into the colour group of its depth (depth 0 plain, 1 blue, 2 red, 3
// green, 4 plain again); without colour the characters as they are.
QString ColourChartBars(const QString& text, QChar branch, bool colour,
                        const settings::ChartLineCharSet& chars);

// The summary line's text: the kind, the generations shown and asked for, the nodes.
QString TreeListSummary(const TreeBuild& tree);

// The lines of the list below its heading and summary. expanded holds one flag per node of
// the tree (a missing flag counts as expanded).
QStringList TreeListLines(const TreeBuild& tree, const QList<bool>& expanded, bool colour,
                          const settings::ChartLineCharSet& chars);

// Writes the whole report into the report file: opened for kind 24 with the title, heading
// with the root's text, summary, the lines, closed and shown. False when the file was not
// opened (a cancelled file choice) and nothing was written. Source notes are off for the run.
bool WriteTreeList(reports::ReportOutput& out, const TreeBuild& tree, const QList<bool>& expanded, bool colour,
                   const QString& title, const QString& rootText, int chartFontSet);

}  // namespace search
