#pragma once
// Rendering a chart file with a Graphviz layout program: the program chosen in the settings
// (dot, neato, sfdp, twopi or circo, found beside the configured dot program) runs with an
// absolute path and an argument list in the chart's own folder, its exit status is checked,
// and a layout that runs too long times out or is cancelled. Nothing is written outside the
// chart's folder.

#include "settings/optionids.h"
#include "exchange/commandrunner.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace charts {

class ChartBuilder;
struct DigraphFrame;

namespace graphoptions {
using settings::options::Dot_prg;
using settings::options::GrafArt;
using settings::options::FrmGrp;
using settings::options::pArial;
using settings::options::pPfeilBlk;
using settings::options::mgdot;
using settings::options::Kopfzeil;
using settings::options::pBilder;
using settings::options::FNGrp;
using settings::options::pkacheln;
using settings::options::mGrVerbP;
using settings::options::mXChr;
using settings::options::mGrAbstmg;
using settings::options::pKindEhen;
using settings::options::mLabelOrt;
using settings::options::m2zeilig;
using settings::options::mGrNoNum;
using settings::options::pLandscape;
using settings::options::pKachRand;
using settings::options::pRankSep;
using settings::options::pBoxWidth;
using settings::options::pEllWidth;
using settings::options::pSize;
using settings::options::pWidth;
using settings::options::pHeight;
using settings::options::pFill;
using settings::options::pCompr;
using settings::options::PanelMann;
using settings::options::PanelFrau;
using settings::options::PanelEhe;
using settings::options::FillFarb;
using settings::options::mbatch;
using settings::options::mbatchexec;
}  // namespace graphoptions

// The layout programs of the GrafArt items and the output formats of the FrmGrp items.
QString LayoutProgramName(int index);
QString OutputFormat(int index);

// Why the layout programs cannot write `format` ("emf"); empty when they can. A chart asked
// for in such a format is not laid out.
QString FormatUnavailableText(const QString& format);
// The PostScript prologue shipped with the program ("AF_Daten/GrafikA4.ps", a user's own copy
// first) that makes every page of tiled PostScript an A4 sheet; empty when it is missing.
QString TilePaperLibrary();

// The absolute path of the chosen layout program: beside the configured dot program (or found
// on the search path while none is configured). Empty when it does not exist or cannot run.
QString ResolveLayoutProgram(const QString& dotSetting, int layoutIndex);

struct RenderResult {
    bool ok = false;
    bool programMissing = false;  // the settings page must be shown
    bool outputHeld = false;      // the picture of an earlier run could not be replaced
    QString picture;              // the rendered file
    QString script;               // the batch script written beside the chart, if any
    QString message;              // why it failed
};

// The batch script of a chart ("Batch-Datei erstellen" / "ausführen"): a shell script beside
// the chart file that lays it out again.
struct GraphvizBatch {
    bool write = false;  // write the script
    bool run = false;    // lay out by running the script (with /bin/sh) instead of the program
};

// A text as one shell word: in single quotes, an embedded quote written as '\''. Nothing in
// it is expanded by the shell.
QString ShellQuoted(const QString& text);
// The lines of the batch script: change into the chart's folder, run the layout program with
// its arguments, and (unless it is run at once) wait for the Enter key.
QString GraphvizScriptText(const QString& folder, const QString& program, const QStringList& arguments, bool pause);

// RunGraphviz: lays out the chart file `gdotPath` with `program` into format in the same folder.
RenderResult RunGraphviz(const QString& gdotPath, const QString& program, const QString& format,
                         exchange::CommandRunner& runner, const QString& statusText = QString(),
                         const GraphvizBatch& batch = GraphvizBatch());

// The chart file's colours and layout as the settings page "Grafiken" sets them.
void ApplyChartOptions(DigraphFrame& frame, const familydb::OptionSource& options);
// The format the layout program writes: "ps" for tiles, else the chosen output format.
QString ChartOutputFormat(const familydb::OptionSource& options);

// The message shown when the layout program is missing.
QString GraphicsPathMissingText(const QString& program);

// What the chart menu hands a chart run.
struct ChartRequest {
    int tag = 10;                   // the menu entry's Tag: kind * 10 + variant
    int pn = 0;                     // the person shown (person 2 of the kinship lines)
    int person1 = 0;                // the kinship lines' person 1
    int generations = 4;            // ancestor generations (descendant generations of kind 2)
    int descendantGenerations = 0;  // kinds 7 and 9
    double k = 0;                   // the Kekule number chosen for the person, 0 none
    QString gdotPath;               // the chart file chosen
    QString sourceTable;            // the table of the table kinds (5, 8, 11, 65, 66)
    int xLineProband = 0;
    bool xLineProbandMale = false;
};

// The menu tags whose builders exist.
bool ChartTagBuilt(int tag);
// The tags drawn from a table the user chooses.
bool ChartTagNeedsTable(int tag);
// The kind's file prefix ("at_", "nf_", ...) and the menu's title ("Ahnentafel-Grafik", ...).
QString ChartFilePrefix(int kind);
// The prefix of a menu tag: the place-change entries each have their own.
QString ChartFilePrefixOfTag(int tag);
QString ChartMenuTitle(int kind);
// The title written into the chart of a request whose builder ran.
QString ChartTitle(const ChartRequest& request, const ChartBuilder& builder, const familydb::OptionSource& options);

// One chart from start to picture: builds the graph of the request's kind, adds the node
// pictures where the kind shows them, writes the chart file (UTF-8), renders it with the
// settings' program and format and removes the chart file unless it is to be kept, and the
// node pictures unless the picture refers to them (svg). Messages go to ui.
RenderResult RunChart(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                      exchange::CommandRunner& runner, const ChartRequest& request);

// One ancestor chart from start to picture: builds the graph of pn over `generations`, writes
// it to gdotPath (UTF-8), renders it with the settings' program and format and removes the
// chart file unless it is to be kept. Messages go to ui; the result names the picture.
RenderResult RunAncestorChart(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                              exchange::CommandRunner& runner, int pn, int generations, double k,
                              const QString& gdotPath, int xLineProband = 0, bool xLineProbandMale = false);

}  // namespace charts
