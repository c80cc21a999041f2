#pragma once
// Rendering a chart file with a Graphviz layout program: the program chosen in the settings
// (dot, neato, sfdp, twopi or circo, found beside the configured dot program) runs with an
// absolute path and an argument list in the chart's own folder, its exit status is checked,
// and a layout that runs too long times out or is cancelled. Nothing is written outside the
// chart's folder.

#include "exchange/commandrunner.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace charts {

class ChartBuilder;
struct DigraphFrame;

namespace graphoptions {
inline const QString Dot_prg = QStringLiteral("Dot_prg");    // path of the dot program
inline const QString GrafArt = QStringLiteral("GrafArt");    // layout program (item index)
inline const QString FrmGrp = QStringLiteral("FrmGrp");      // output format (item index)
inline const QString pArial = QStringLiteral("pArial");
inline const QString pPfeilBlk = QStringLiteral("pPfeilBlk");
inline const QString mgdot = QStringLiteral("mgdot");        // keep the chart file
inline const QString Kopfzeil = QStringLiteral("Kopfzeil");
inline const QString pBilder = QStringLiteral("pBilder");    // pictures in person nodes
inline const QString FNGrp = QStringLiteral("FNGrp");        // surname rule of the name stems (item index)
inline const QString pkacheln = QStringLiteral("pkacheln");  // "Kacheln": tiles
inline const QString mGrVerbP = QStringLiteral("mGrVerbP");  // "verbund. Personen"
inline const QString mXChr = QStringLiteral("mXChr");        // "X-chromos. Erbwege"
inline const QString mGrAbstmg = QStringLiteral("mGrAbstmg");  // "Abstammung": descent edges of connected persons
inline const QString pKindEhen = QStringLiteral("pKindEhen");  // "Nachf.: KinderEhen"
inline const QString mLabelOrt = QStringLiteral("mLabelOrt");  // "mit Ort"
inline const QString m2zeilig = QStringLiteral("m2zeilig");    // "2-zeilig"
inline const QString mGrNoNum = QStringLiteral("mGrNoNum");    // "keine Nummerierung"
inline const QString pLandscape = QStringLiteral("pLandscape");  // "90° gedreht"
inline const QString pKachRand = QStringLiteral("pKachRand");  // margin of the tiles (item index)
inline const QString pRankSep = QStringLiteral("pRankSep");    // "Rang-Abstand" (item index)
inline const QString pBoxWidth = QStringLiteral("pBoxWidth");  // "Kastenbreite" (item index)
inline const QString pEllWidth = QStringLiteral("pEllWidth");  // "Ellipsenbreite" (item index)
inline const QString pSize = QStringLiteral("pSize");          // "Größe einpassen": "ja"
inline const QString pWidth = QStringLiteral("pWidth");        // its paper width in cm
inline const QString pHeight = QStringLiteral("pHeight");      // its paper height in cm
inline const QString pFill = QStringLiteral("pFill");          // "Fläche füllend"
inline const QString pCompr = QStringLiteral("pCompr");        // "optimiert"
inline const QString PanelMann = QStringLiteral("PanelMann");  // fill colours (0xBBGGRR)
inline const QString PanelFrau = QStringLiteral("PanelFrau");
inline const QString PanelEhe = QStringLiteral("PanelEhe");
inline const QString FillFarb = QStringLiteral("FillFarb");    // background
inline const QString mbatch = QStringLiteral("mbatch");        // "Batch-Datei erstellen"
inline const QString mbatchexec = QStringLiteral("mbatchexec");  // "Batch-Datei ausführen"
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
