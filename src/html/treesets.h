#pragma once
// The tree and table page sets of a site run and its diagram menu "grafindex.htm": the
// proband's ancestor-table set, ancestor-tree set and descendant trees, the graphic charts
// of the proband, an index page for every set of more than one page, and the menu that lists
// every set and chart of the run. The pages of one run share the registers of the tree
// writers, so that a person developed on one page is linked, not repeated, on the others.
//
// The script, style and symbol files the pages refer to are copied once per run (through the
// site's page frame), not once per page.

#include "html/ancestortablepage.h"
#include "html/htmlsettings.h"
#include "html/treepages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace exchange { class CommandRunner; }
namespace charts { struct ChartRequest; }

namespace html {

class PageFrame;

// One row of a set's index: the page's start person, its sort and display name, the link.
struct SetIndexRow {
    int pn = 0;
    QString name;     // sort key
    QString display;  // HTML shown
    QString file;     // link target
};

// The plural of a set title ("Ahnenbaum" -> "Ahnenbäume", "Ahnentafel" -> "Ahnentafeln",
// "Ahnentafelgrafik" -> "Ahnentafelgrafiken").
QString SetTitlePlural(const QString& title);
// The title attribute of the "Diagramme" menu entries for the titles each followed by ", ".
QString DiagramTitleAttr(const QString& treeSetTitles);

struct TreeSetRequest {
    int runType = 0;
    int probandPN = 0;
    double probandKek = 1;
    QList<int> descendantProbands;   // DescendantTreeProbands
    int descendantKind = 0;          // DescendantDiagramKind
    HtmlSettings window;             // the export window's controls
    SiteLinkTables links;
    QString resultTablePath;         // the run's person set, whose stems the descendant trees follow
};

class TreeSetRun {
public:
    TreeSetRun(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
               TreeSetRequest request);
    ~TreeSetRun();

    // WriteTreeSetMenu: plans the proband's ancestor sets and fills the menu lines.
    void WriteTreeSetMenu();
    // WriteTreePageSets: the pages of the proband's sets and their index pages.
    void WriteTreePageSets();
    // WriteDiagramMenu: "grafindex.htm" (nothing when the run has no entry); the proband's
    // charts are drawn with the settings' Graphviz program, a missing program is reported
    // and leaves its entries out.
    bool WriteDiagramMenu(exchange::CommandRunner& runner);
    // WriteGraphicSets: the chart sets (the proband's ancestor charts, the descendant charts,
    // the charts of the chosen tables, the charts of a folder) with their index pages. With
    // the Graphviz program missing it says so once and writes the index pages empty, so that
    // the menu's links hold.
    void WriteGraphicSets(exchange::CommandRunner& runner);

    // The menu lines of the proband's sets and the titles of the run's entries ("A, B, ").
    const QStringList& diagramMenuLines() const { return menuLines_; }
    const QString& treeSetTitles() const { return titles_; }
    // Every page and index written.
    const QStringList& pagesWritten() const { return written_; }
    // Messages for the run's log (charts that could not be drawn).
    const QStringList& problems() const { return problems_; }
    int copiesBefore = 0;

    std::function<void(const QString&, int)> onStatus;
    std::function<void()> onStep;

    TreeRegisters& registers() { return registers_; }

private:
    bool on(const QString& id) const { return req_.window.checked(id); }
    // The sets by a chosen table: a page per row of the table, each set with its index.
    void writeTableSets();
    // The persons of a chosen table in its order (none, after a message, when it cannot be
    // read).
    QList<int> sourceTablePersons(const QString& path);
    // Draws one chart into the html folder with the site's chart options; the picture's file
    // name, or empty (the reason in problems()).
    QString drawChart(exchange::CommandRunner& runner, charts::ChartRequest request, const QString& base,
                      const QString& what);
    // The lines of the diagram menu's later parts (the table sets and the charts).
    void diagramMenuChartLines(exchange::CommandRunner& runner, QStringList& lines, int& count);
    int genCtr() const;
    TreePageRequest treeRequest(int kind) const;
    QString kekuleEntryName(int pn, double kek);
    QString surnameEntryName(int pn);
    QString entryDisplay(int pn);
    // A set index's link to a written page: the page's file and the person's anchor on it.
    static QString personOnPage(const QString& pagePath, int pn);
    void writeSetIndexPage(const QString& stem, const QString& title, QList<SetIndexRow> rows, bool numeric,
                           bool probandStem);
    void status(const QString& text, int max = 0);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    PageFrame& frame_;
    TreeSetRequest req_;
    TreeRegisters registers_;
    std::unique_ptr<TreeEntries> entries_;
    std::unique_ptr<TreePages> pages_;
    std::unique_ptr<AncestorTablePage> tables_;
    TreeSetTable ancestorTreeSet_;   // set table 2
    TreeSetTable ancestorTableSet_;  // set table 3
    QList<std::pair<double, int>> ancestorTreeOrder_, ancestorTableOrder_;
    QStringList menuLines_;
    QString titles_;
    QStringList written_;
    QStringList problems_;
    std::map<QString, QList<int>> sourceTables_;  // the chosen tables' persons, read once
};

}  // namespace html
