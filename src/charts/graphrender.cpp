/*
 * Turns a chart request into a finished picture: the person data become a graph, the graph a DOT
 * text file, and a Graphviz layout program draws that file. RunChart leads the whole path: it
 * checks tag and format, builds the graph through ChartBuilder, fills a DigraphFrame from the
 * options, writes the chart file and hands it to RunGraphviz. The small functions before it
 * translate option numbers into program names, formats, prefixes and titles. The order matters,
 * since title and node pictures depend on the built graph, and the temporary files are cleared up
 * only after the layout run.
 */
#include "charts/graphrender.h"
#include "common/safefilewriter.h"

#include "charts/graphbuild.h"
#include "charts/kinshiplines.h"
#include "charts/nodepictures.h"
#include "charts/tablecharts.h"
#include "lists/listoptions.h"
#include "reports/entries/supplementoptions.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/datalists.h"
#include "platform/interaction/interaction.h"
#include "settings/chartformats.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

namespace charts {

namespace go = graphoptions;

// An index outside 0 to 4 falls back to "dot", so an option that was never set still names a
// program.
QString LayoutProgramName(int index) {
    static const char* const names[] = {"dot", "neato", "sfdp", "twopi", "circo"};
    return QLatin1String(names[index >= 0 && index < 5 ? index : 0]);
}

// The fallback for an index outside 0 to 7 is entry 1, "gif", not the first entry.
QString OutputFormat(int index) {
    static const char* const formats[] = {"pdf", "gif", "png", "jpg", "vml", "svg", "eps", "emf"};
    return QLatin1String(formats[index >= 0 && index < 8 ? index : 1]);
}

// Finds the format's index by searching OutputFormat, because the settings text is looked up by
// number. A format outside the eight, such as the "ps" of the tiles, matches nothing and gives an
// empty text, which callers read as no objection.
QString FormatUnavailableText(const QString& format) {
    for (int i = 0; i < 8; ++i)
        if (OutputFormat(i) == format) return settings::ChartFormatUnavailable(i);
    return QString();
}

// Empty when the data file is not there; RunGraphviz then leaves out the "-l" argument and lays
// the chart out without the library.
QString TilePaperLibrary() {
    const QString path = familydb::dataListPath(QStringLiteral("GrafikA4.ps"));
    return QFileInfo(path).isFile() ? QFileInfo(path).absoluteFilePath() : QString();
}

// The setting holds the path of one program, and the chosen layout program is looked for in the
// same folder: "/usr/bin/dot" with index 1 gives "/usr/bin/neato". Without a setting the search
// path is used. An empty result means that no usable program was found.
QString ResolveLayoutProgram(const QString& dotSetting, int layoutIndex) {
    const QString name = LayoutProgramName(layoutIndex);
    const QString setting = dotSetting.trimmed();
    QString path;
    if (setting.isEmpty() || setting == QLatin1String("nicht definiert")) {
        path = QStandardPaths::findExecutable(name);
    } else {
        const QFileInfo dot(setting);
        // A relative path would depend on the current directory of the process, so it counts as
        // not found; there is no fallback to the search path once a setting exists.
        if (!dot.isAbsolute() || !dot.isFile()) return QString();
        path = dot.absoluteDir().filePath(name);
    }
    // Both branches are checked here, as the neighbour of an existing "dot" may itself be missing
    // or not executable. The result is made absolute because RunGraphviz refuses a relative
    // program path.
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isFile() || !program.isExecutable()) return QString();
    return program.absoluteFilePath();
}

QString GraphicsPathMissingText(const QString& program) {
    return QStringLiteral("Das Grafik-Programm \"") + program +
           QStringLiteral("\" wurde nicht gefunden.\r\n\r\nBitte den Pfad auf der Seite \"Grafiken\" der Einstellungen angeben.");
}

// Within single quotes the shell expands nothing, so just the quote itself needs care: it closes
// the string, adds an escaped quote and opens the string again. The name it's becomes 'it'\''s'.
QString ShellQuoted(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + t + u'\'';
}

// The script changes into the chart's folder first because the input and output arguments are bare
// file names; if that fails it stops with 1 instead of laying out in some other directory. With
// `pause` the terminal stays open until the user presses Enter, which a run started by the program
// must not wait for.
QString GraphvizScriptText(const QString& folder, const QString& program, const QStringList& arguments, bool pause) {
    QStringList lines;
    // bash for the pause's prompt; run at once, the script has no pause and /bin/sh reads it.
    lines << QStringLiteral("#!/bin/bash") << QStringLiteral("cd ") + ShellQuoted(folder) + QStringLiteral(" || exit 1");
    QStringList command{ShellQuoted(program)};
    for (const QString& a : arguments) command << ShellQuoted(a);
    lines << command.join(u' ');
    if (pause) lines << QStringLiteral("read -r -p 'Weiter mit der Eingabetaste ... ' _");
    return lines.join(u'\n') + u'\n';
}

namespace {

// Adds the execute rights to those the file already has, so its read and write rights stay as they
// were. `error` is filled through WriteFileSafely when the text cannot be written.
bool writeScript(const QString& path, const QString& text, QString* error) {
    if (!WriteFileSafely(path, text.toUtf8(), error))
        return false;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return true;
}

}  // namespace

// Lays out one chart file and puts the picture beside it. The steps depend on each other: check
// program and format, clear away the old picture, create a temporary file, write the scripts asked
// for, run, check the result, rename. Every early return leaves `ok` false with a message;
// `script` is set as soon as a script was written, even if the layout fails afterwards.
RenderResult RunGraphviz(const QString& gdotPath, const QString& program, const QString& format,
                         exchange::CommandRunner& runner, const QString& statusText, const GraphvizBatch& batch) {
    RenderResult r;
    if (program.isEmpty() || !QFileInfo(program).isAbsolute() || !QFileInfo(program).isExecutable()) {
        r.programMissing = true;
        r.message = GraphicsPathMissingText(program.isEmpty() ? QStringLiteral("dot") : program);
        return r;
    }
    r.message = FormatUnavailableText(format);
    if (!r.message.isEmpty()) return r;
    const QFileInfo input(gdotPath);
    const QString folder = input.absolutePath();
    // Only the last suffix is replaced and the name is lowered: "AT_Meier.v2.gdot" with "pdf"
    // gives "at_meier.v2.pdf". RunChart lowers the chart file's name in the same way, so the two
    // match.
    const QString output = input.completeBaseName().toLower() + u'.' + format;
    const QString outputPath = QDir(folder).filePath(output);
    // PostScript is written as tiles: their prologue declares the A4 sheets, which a reader
    // would otherwise replace with its own default paper.
    const QString paper = format == QLatin1String("ps") ? TilePaperLibrary() : QString();
    // Builds the same command for two targets: the picture's own name for the script the user
    // keeps, and the temporary name for the run made here. Input and output are bare names, which
    // holds only while the command runs in `folder`.
    const auto layoutArguments = [&](const QString& into) {
        return QStringList{QStringLiteral("-T") + format} +
               (paper.isEmpty() ? QStringList() : QStringList{QStringLiteral("-l"), paper}) +
               QStringList{input.fileName(), QStringLiteral("-o"), into};
    };
    const QStringList arguments = layoutArguments(output);
    const QString scriptPath = QDir(folder).filePath(input.completeBaseName() + QStringLiteral(".sh"));
    QString error;
    // The old picture goes before the layout starts, so after a failed run no outdated picture can
    // be taken for the new one. If it cannot be removed, nothing is run and `outputHeld` tells
    // RunChart to keep the chart file for the script.
    if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath)) {
        r.outputHeld = true;
        r.message = QStringLiteral("Die bereits bestehende Grafikdatei \r\n\r\n") + outputPath +
                    QStringLiteral("\r\n\r\nwird von einem anderen Programm verwendet\r\nund kann nicht überschrieben werden.");
        // The script lets the user lay the chart out later, once the picture is free.
        if (writeScript(scriptPath, GraphvizScriptText(folder, program, arguments, true), &error)) r.script = scriptPath;
        return r;
    }
    // The layout program writes into a new file of a fresh name beside the picture, made here
    // (so nothing stands under that name that it could write through), and the finished
    // picture takes its name by a rename: a link planted under the picture's name, dangling
    // or not, is replaced as a link, and its target is never written.
    QTemporaryFile drawn(QDir(folder).filePath(QStringLiteral(".") + output + QStringLiteral(".XXXXXX")));
    if (!drawn.open()) {
        r.message = QStringLiteral("Die Grafikdatei\r\n\r\n") + outputPath +
                    QStringLiteral("\r\n\r\nkann nicht angelegt werden: Der Ordner ist nicht beschreibbar.");
        return r;
    }
    // Closing keeps the file and its name on disk, so the layout program can open it by name.
    // Until setAutoRemove(false) below, the object deletes the file on each return.
    drawn.close();
    // QTemporaryFile creates its file for the owner alone, and the rename carries the rights
    // along; without this the finished picture could not be read by other users.
    drawn.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QStringList drawing = layoutArguments(QFileInfo(drawn.fileName()).fileName());
    if (batch.write || batch.run) {
        // The script kept for the user names the picture itself.
        if (!writeScript(scriptPath, GraphvizScriptText(folder, program, arguments, !batch.run), &error)) {
            r.message = QStringLiteral("Die Batch-Datei\r\n\r\n") + scriptPath +
                        QStringLiteral("\r\n\r\nkann nicht geschrieben werden: ") + error;
            return r;
        }
        r.script = scriptPath;
    }
    const QString shell = QStringLiteral("/bin/sh");
    // Run at once, the script's lines go through a copy that names the new file instead.
    QTemporaryDir runFolder;
    // The folder and the script copy in it vanish when this function returns, so the copy with the
    // temporary picture name never lies beside the user's files.
    const QString runScript = runFolder.filePath(QStringLiteral("layout.sh"));
    if (batch.run && (!runFolder.isValid() ||
                      !writeScript(runScript, GraphvizScriptText(folder, program, drawing, false), &error))) {
        r.message = QStringLiteral("Die Batch-Datei\r\n\r\n") + scriptPath +
                    QStringLiteral("\r\n\r\nkann nicht ausgeführt werden: ") + error;
        return r;
    }
    // Both ways start in `folder`, which the bare file names of the arguments need. In batch mode
    // the shell reads the copied script; otherwise the program gets its arguments directly, with
    // no shell and so no quoting.
    const exchange::CommandResult run = batch.run ? runner.ExecCmdLine(folder, shell, {runScript}, statusText)
                                                  : runner.ExecCmdLine(folder, program, drawing, statusText);
    if (!run.ok()) {
        // A cancelled layout leaves no half-written picture: the new file goes with `drawn`.
        r.message = QStringLiteral("ExecCmdLinePrg-Fehler: ") +
                    exchange::CommandFailureText(batch.run ? shell + u' ' + scriptPath : program, run);
        return r;
    }
    // The file existed before the run, so its mere presence proves nothing: size 0 means that the
    // program reported success without writing a picture. A link now standing under the name is
    // not accepted as a picture either.
    const QFileInfo made(drawn.fileName());
    if (!made.isFile() || made.isSymLink() || made.size() == 0) {
        r.message = QStringLiteral("ExecCmdLinePrg-Fehler: keine Grafikdatei ") + outputPath;
        return r;
    }
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    // As the temporary file lies in the same folder, no copy across file systems is needed. On
    // failure `drawn` still deletes its file.
    if (std::rename(QFile::encodeName(drawn.fileName()).constData(), QFile::encodeName(outputPath).constData()) != 0) {
        r.message = QStringLiteral("Die Grafikdatei\r\n\r\n") + outputPath +
                    QStringLiteral("\r\n\r\nkann nicht an ihren Platz gelegt werden.");
        return r;
    }
    // The file now bears the picture's name, so the object must no longer delete anything under
    // the temporary one.
    drawn.setAutoRemove(false);
    r.ok = true;
    r.picture = outputPath;
    return r;
}

namespace {

// A length in inches with two significant digits and a decimal point ("1.1", "2").
QString inchText(double inches) { return QString::asprintf("%.2g", inches); }

// A colour option (a number 0xBBGGRR) as "#RRGGBB"; an option nobody set keeps `standard`.
QString colourOption(const familydb::OptionSource& options, const QString& id, const QString& standard) {
    // An empty or non-numeric text fails the conversion and a negative number is no plain colour
    // value; both keep the standard colour.
    bool ok = false;
    const int value = options.text(id).trimmed().toInt(&ok);
    if (!ok || value < 0) return standard;
    // Red sits in the lowest byte: 16773344 is 0xFFF0E0, which splits into red E0, green F0 and
    // blue FF and so gives "#E0F0FF".
    return u'#' + ColourToHex(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
}

// A length from an edit of the page ("84.1", "84,1"); 0 when it is none.
double length(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && value > 0 ? value : 0;
}

}  // namespace

// Fills the colours and layout lengths of the frame from the settings. The options hold small step
// numbers, which are turned into centimetres and then into the inches of the DOT file; a step
// outside its range leaves the length empty, so that the layout program's standard applies. The
// tile margin is the exception and always gets a value.
void ApplyChartOptions(DigraphFrame& fr, const familydb::OptionSource& options) {
    fr.manColour = colourOption(options, go::PanelMann, QStringLiteral("#E0F0FF"));
    fr.womanColour = colourOption(options, go::PanelFrau, QStringLiteral("#FFE0E0"));
    fr.marriageColour = colourOption(options, go::PanelEhe, QStringLiteral("#FFFFDF"));
    fr.backgroundColour = colourOption(options, go::FillFarb, QStringLiteral("#FFFFFF"));
    fr.tiles = options.checked(go::pkacheln);
    fr.landscape = options.checked(go::pLandscape) && !fr.tiles;
    const int box = options.number(go::pBoxWidth);
    // Steps 1 to 6 stand for 3 to 8 cm: step 1 is 3 / 2.54 = 1.18, written "1.2", and step 6 gives
    // "3.1".
    fr.boxWidth = box >= 1 && box <= 6 ? inchText((box + 2) / 2.54) : QString();
    const int ellipse = options.number(go::pEllWidth);
    // Half a centimetre per step from 2.5 to 5 cm: step 1 gives "0.98" and step 6 gives "2".
    fr.ellipseWidth = ellipse >= 1 && ellipse <= 6 ? inchText((0.5 * ellipse + 2) / 2.54) : QString();
    const int rank = options.number(go::pRankSep);
    // Step 1 is a special case of 2.7 cm ("1.1"); from step 2 on it is 2 cm per step, so 2 gives 4
    // cm ("1.6") and 6 gives 12 cm ("4.7").
    fr.rankSep = rank == 1 ? inchText(2.7 / 2.54) : rank >= 2 && rank <= 6 ? inchText(2.0 * rank / 2.54) : QString();
    const int margin = options.number(go::pKachRand);
    // Each step multiplies the margin by about the square root of 2, so two steps double it: 0
    // gives "0.2", 2 gives "0.4", 4 gives "0.8". A number outside 0 to 4 takes the widest margin.
    fr.tileMargin = inchText(0.2 * std::pow(1.4142, margin >= 0 && margin <= 4 ? margin : 4));
    // Cleared first because these three are set only under the condition below; a frame filled a
    // second time would otherwise keep its former size.
    fr.sizeWidth.clear();
    fr.sizeHeight.clear();
    fr.ratio.clear();
    // "Größe einpassen": the paper in centimetres, as the page's "Vorgabe" fills it in (A0:
    // 84.1 x 118.9); the drawing is an inch smaller, for the layout program's half-inch
    // margins around it.
    const double width = length(options.text(go::pWidth)) / 2.54 - 1;
    // For A0 this gives 118.9 / 2.54 - 1 = 45.8 inches beside a width of 32.1. A missing or
    // unreadable length counts as 0 and ends at -1, so the test below drops the size, as it does
    // for paper no larger than one inch.
    const double height = length(options.text(go::pHeight)) / 2.54 - 1;
    if (!fr.tiles && options.checked(go::pSize) && width > 0 && height > 0) {
        fr.sizeWidth = QString::asprintf("%.3g", width);
        fr.sizeHeight = QString::asprintf("%.3g", height);
        // The ratio has a meaning only together with a size, so it is read in here; when both
        // boxes are checked, "fill" wins.
        if (options.checked(go::pFill))
            fr.ratio = QStringLiteral("fill");
        else if (options.checked(go::pCompr))
            fr.ratio = QStringLiteral("compress");
    }
}

// Tiles need PostScript and override the format chosen on the page.
QString ChartOutputFormat(const familydb::OptionSource& options) {
    return options.checked(go::pkacheln) ? QStringLiteral("ps") : OutputFormat(options.number(go::FrmGrp));
}

// A tag is the chart kind times ten plus the variant: 23 is kind 2 with variant 3. The listed tags
// are the accepted ones, so 44 passes while 40 does not. RunChart asks this before it does any
// other work.
bool ChartTagBuilt(int tag) {
    switch (tag) {
    case 10: case 20: case 21: case 22: case 23: case 30: case 31: case 44: case 70: case 71: case 90: case 91:
    case 100: case 130: case 54: case 80: case 81: case 110:
    case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 120:
        return true;
    default: return false;
    }
}

// For these tags RunChart reads the source table before building. Of the place-change charts only
// variants 5 and 6 need it; the others start from a person.
bool ChartTagNeedsTable(int tag) { return tag == 54 || tag == 80 || tag == 81 || tag == 110 || tag == 65 || tag == 66; }

QString ChartFilePrefix(int kind) {
    static const char* const prefixes[] = {"", "at_", "nf_", "fb_", "al_", "alt_", "migr_", "vw_", "abf_", "su_", "fs_",
                                     "vkn_", "nfs_", "vwl_"};
    return kind >= 1 && kind <= 13 ? QLatin1String(prefixes[kind]) : QString();
}

// The place-change tags have a prefix per variant (61 gives "migr_at_"), while other kinds share
// one for all their variants: 20 to 23 all give "nf_".
QString ChartFilePrefixOfTag(int tag) {
    static const char* const places[] = {"migr_", "migr_at_", "migr_ast_", "migr_nst_", "migr_al_", "migr_alt_", "migr_tab_"};
    if (tag >= 60 && tag <= 66) return QLatin1String(places[tag - 60]);
    return ChartFilePrefix(tag / 10);
}

QString ChartMenuTitle(int kind) {
    static const char* const titles[] = {"", "Ahnentafel-Grafik", "Nachfahrentafel-Grafik", "Familienblatt-Grafik",
                                   "Abstammungslinien-Grafik", "Abstammungslinien-Grafik nach Tabelle",
                                   "Ortswechsel-Grafik", "Verwandtschaftstafel-Grafik", "Abfolgen-Grafik (nach Tabelle)",
                                   "Sanduhrtafel-Grafik", "Familienstruktur-Grafik",
                                   "Grafik der Verknüpfungen in Tabelle", "NachfahrenSatz aus Tabelle",
                                   "Verwandschaftslinien"};
    // Read as UTF-8 because of the umlauts in the titles; a kind outside 1 to 13 gives an empty
    // title.
    return kind >= 1 && kind <= 13 ? QString::fromUtf8(titles[kind]) : QString();
}

namespace {

// The variant's words of the descendant walks' titles.
QString variantSuffix(int variant, const familydb::OptionSource& options) {
    static const char* const rules[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    switch (variant) {
    case 1: {
        const int rule = options.number(go::FNGrp);
        return QStringLiteral(", Namensstämme (") + QString::fromUtf8(rules[rule >= 0 && rule < 4 ? rule : 0]) + u')';
    }
    case 2: return QStringLiteral(" (VaterStämme)");
    case 3: return QStringLiteral(" (MutterStämme)");
    default: return QString();
    }
}

// Splits the tag into kind and variant and calls the builder method for it. False means that no
// chart was made; RunChart then shows the builder's `failure` or, when that is empty, reports a
// missing person. `table` is empty for charts that do not need one.
bool buildChart(ChartBuilder& b, const familydb::OptionSource& options, const ChartRequest& r,
                const QList<SourceRow>& table) {
    const int variant = r.tag % 10;
    QList<int> persons;
    // Some builders take bare person numbers; the rows' order and repeated persons are kept, since
    // a builder may depend on the order.
    for (const SourceRow& row : table) persons << row.pn;
    switch (r.tag / 10) {
    case 5: return b.MakeDescentLinesChart(persons);
    case 6: return b.MakePlaceChangeChart(r.pn, r.generations, r.k, variant, table);
    case 8: return b.MakeSuccessionChart(table, variant == 1);
    case 11: return b.MakeTableLinksChart(persons);
    case 1: return b.MakeAncestorChart(r.pn, r.generations, r.k);
    case 2: return b.MakeDescendantChart(r.pn, r.generations, variant);
    case 3: return b.MakeFamilySheetChart(r.pn, variant == 1);
    case 4: return b.MakePersonDescentChart(r.pn);
    case 7: return b.MakeKinshipChart(r.pn, r.generations, r.descendantGenerations, r.k, variant);
    case 9: return b.MakeHourglassChart(r.pn, r.generations, r.descendantGenerations, r.k, variant);
    case 10: return b.MakeFamilyStructureChart(r.pn, r.generations, r.k);
    case 13:
        // The two persons are `person1` and `pn`, in this order; the generation limits come from
        // the options and not from the request's own generation fields.
        return b.MakeKinshipLinesChart(r.person1, r.pn, KinshipInLawGenerations(options),
                                       KinshipBloodGenerations(options), options.checked(reports::options::mbekVerw));
    default: return false;
    }
}

// The kinds drawn without node pictures.
bool withoutPictures(int kind) { return kind == 4 || kind == 5 || kind == 6 || kind >= 10; }

}  // namespace

// Call this after the chart was built: name, levels, last place and kinship words are read from
// the builder, which fills them while it works. The kinship chart (kind 7) differs in printing the
// requested generations instead of the builder's levels.
QString ChartTitle(const ChartRequest& r, const ChartBuilder& b, const familydb::OptionSource& options) {
    const int variant = r.tag % 10;
    const QString name = b.personName;
    switch (r.tag / 10) {
    case 1:
        return QStringLiteral("Ahnentafel ") + name + QStringLiteral(" (") + QString::number(b.highestLevel) +
               QStringLiteral(" Generationen)");
    case 2: {
        const QString title = variant == 0 ? QStringLiteral("Nachfahrentafel")
                                           : QStringLiteral("Nachfahrentafel") + variantSuffix(variant, options);
        return title + u' ' + name + QStringLiteral(" (") + QString::number(b.highestDescendantLevel) +
               QStringLiteral(" Generationen)");
    }
    case 3: return QStringLiteral("Familienblatt ") + name;
    case 4: return QStringLiteral("Abstammungslinien für ") + name;
    case 5: return QStringLiteral("Abstammungslinien der Personen aus ") + SourceTableTitleName(r.sourceTable, false);
    case 6: {
        QString t;
        switch (variant) {
        case 0: t = QStringLiteral("Ortswechsel von "); break;
        case 1: t = QStringLiteral("Ortswechsel der Vorfahren von "); break;
        case 2: t = QStringLiteral("Ortswechsel im Vaterstamm von "); break;
        // Takes the rule's name out of the suffix text: ", Namensstämme (FName2)" is cut after the
        // bracket to "FName2)", and chopped(1) drops the closing bracket. A change to the wording
        // in variantSuffix must keep that single pair of brackets.
        case 3: t = QStringLiteral("Ortswechsel im Namensstamm (") + variantSuffix(1, options).section(u'(', 1).chopped(1) +
                    QStringLiteral(") von ");
            break;
        case 4: t = QStringLiteral("Ortswechsel in der Abstammungslinie von "); break;
        case 5:
            t = QStringLiteral("Ortswechsel in Abstammungslinien von Personen in ") + SourceTableTitleName(r.sourceTable, false);
            break;
        default: t = QStringLiteral("Ortswechsel von Personen in Tabelle ") + SourceTableTitleName(r.sourceTable, false); break;
        }
        // Variants 0 to 4 start from one person, whose name and latest place complete the title; 5
        // and 6 already name their table.
        if (variant < 5) {
            t += name;
            if (!b.lastPlace.isEmpty()) t += QStringLiteral(", ") + b.lastPlace;
        }
        if (b.generationSpan > 1) t += QStringLiteral(" (max. ") + QString::number(b.generationSpan) + QStringLiteral(" Generationen)");
        return t;
    }
    case 8: return QStringLiteral("Abfolge ") + SourceTableTitleName(r.sourceTable, true);
    case 11: return QStringLiteral("Verknüpfungen in ") + SourceTableTitleName(r.sourceTable, false);
    case 7:
        return QStringLiteral("Verwandtschaft von ") + name + variantSuffix(variant, options) + QStringLiteral(" (") +
               QString::number(r.generations) + QStringLiteral(" Vorfahren-, dann +") +
               QString::number(r.descendantGenerations) + QStringLiteral(" Nachfahren-Generationen)");
    case 9:
        return QStringLiteral("Sanduhrtafel für ") + name + variantSuffix(variant, options) + QStringLiteral(" (") +
               QString::number(b.highestLevel) + QStringLiteral(" Vorfahren- und ") +
               QString::number(b.highestDescendantLevel) + QStringLiteral(" Nachfahren-Generationen)");
    case 10:
        return QStringLiteral("Familienstruktur ") + name + QStringLiteral(" (") + QString::number(b.highestLevel) +
               QStringLiteral(" Generationen)");
    case 13: {
        QString t = QStringLiteral("Verwandtschaftslinien für ") + name + QStringLiteral(" / ") + b.secondPersonName;
        if (!b.kinshipText.isEmpty()) t += QStringLiteral(" (") + b.kinshipText + u')';
        return t;
    }
    default: return QString();
    }
}

// Runs one chart from request to picture. Returned messages are also shown through `ui` here,
// apart from the one for an unusable table. The caller gets `programMissing` and `outputHeld` to
// tell those cases from other failures.
RenderResult RunChart(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                      exchange::CommandRunner& runner, const ChartRequest& request) {
    RenderResult r;
    const int kind = request.tag / 10;
    if (!ChartTagBuilt(request.tag)) {
        r.message = QStringLiteral("Diese Grafik-Art ist nicht vorhanden.");
        ui.showMessage(2, r.message);
        return r;
    }
    // Checked before the graph is built, so a format that cannot be drawn costs no walk through
    // the database.
    const QString format = ChartOutputFormat(options);
    r.message = FormatUnavailableText(format);
    if (!r.message.isEmpty()) {
        ui.showMessage(2, r.message);
        return r;
    }
    // An empty path does not stop the work here: the chart file is still written, and the missing
    // program is reported after that.
    const QString program = ResolveLayoutProgram(options.text(go::Dot_prg), options.number(go::GrafArt));
    ChartBuilder builder(db, options);
    builder.XLineProband = request.xLineProband;
    builder.XLineProbandMale = request.xLineProbandMale;
    builder.withSiblings = options.checked(lists::options::mPGeschw);
    QList<SourceRow> table;
    // Kinds 8 and 11 read the table with the flag set, the other table charts without it. A table
    // that cannot be read ends the run before the builder starts.
    if (ChartTagNeedsTable(request.tag) &&
        !ReadSourceTable(request.sourceTable, request.tag / 10 == 8 || request.tag / 10 == 11, ui, table)) {
        r.message = QStringLiteral("Tabelle ") + request.sourceTable + QStringLiteral(" ist nicht verwendbar.");
        return r;
    }
    if (!buildChart(builder, options, request, table)) {
        // The kinship-lines chart has two persons, so the first is looked up to find which number
        // to name; if it exists, the message names the second. Other kinds have only `pn`.
        const int missing = kind == 13 && !db.GoToPN(request.person1) ? request.person1 : request.pn;
        r.message = !builder.failure.isEmpty() ? builder.failure
                                               : QStringLiteral("Person ") + QString::number(missing) +
                                                     QStringLiteral(" ist nicht vorhanden.");
        ui.showMessage(2, r.message);
        return r;
    }
    DigraphFrame frame;
    // Set once the chart is built, because ChartTitle reads the builder's results; the connected
    // persons are added to the graph afterwards and only extend this title.
    frame.title = ChartTitle(request, builder, options);
    // "verbund. Personen": godparents, witnesses and the other connected persons (not in the
    // structure and kinship-lines charts, which draw only their lines).
    if (options.checked(go::mGrVerbP) && kind != 10 && kind != 13 &&
        builder.AddConnectedPersonsToGraph(options.checked(go::mGrAbstmg)) > 0)
        frame.title += QStringLiteral(", mit verbundenen Personen");
    ApplyChartOptions(frame, options);
    frame.headline = options.text(go::Kopfzeil).trimmed();
    frame.xLines = request.xLineProband > 0;
    frame.arial = options.checked(go::pArial);
    frame.rankDirection = options.number(go::pPfeilBlk);
    frame.structure = kind == 10;
    frame.stamp = QStringLiteral("Stand: ") + TodayText() + u' ' +
                  QTime::currentTime().toString(QStringLiteral("HH:mm")) +
                  QStringLiteral(" - Erstellt durch das Genealogieprogramm Vorlind");
    QString error;
    // The chart file's base name is lowered like its picture's.
    const QFileInfo chosen(request.gdotPath);
    const QString folder = chosen.absolutePath();
    const QString file = chosen.absoluteDir().filePath(chosen.completeBaseName().toLower() + QStringLiteral(".gdot"));
    QStringList pictures;
    if (!withoutPictures(kind)) {
        QStringList failed;
        // Must come before WriteDigraphText, which turns the graph into text, as the pictures are
        // entered in the graph's nodes. A failed conversion is reported, but the chart is still
        // drawn. The returned names are relative to `folder` and are kept for the removal below.
        pictures = AddNodePictures(db, options, builder.graph, frame, folder, &failed);
        if (!failed.isEmpty())
            ui.showMessage(2, QStringLiteral("Bildkonversion nicht möglich:\r\n\r\n") + failed.join(QStringLiteral("\r\n")));
    }
    // Captures `r` by reference, so it judges the result at the time of the call: before the
    // layout run `r.ok` is still false and the pictures are removed even for an SVG.
    const auto removePictures = [&] {
        // An SVG names its pictures instead of holding them: they stay beside it.
        if (format == QLatin1String("svg") && r.ok) return;
        for (const QString& p : pictures) QFile::remove(QDir(folder).filePath(p));
    };
    if (!WriteDigraphFile(file, WriteDigraphText(builder.graph, frame), &error)) {
        r.message = QStringLiteral("Die Grafik-Datei\r\n\r\n") + file + QStringLiteral("\r\n\r\nkann nicht geschrieben werden: ") + error;
        ui.showMessage(2, r.message);
        removePictures();
        return r;
    }
    if (program.isEmpty()) {
        // The chart file stays for a run once the program is set.
        r.programMissing = true;
        r.message = GraphicsPathMissingText(LayoutProgramName(options.number(go::GrafArt)));
        ui.showMessage(2, r.message);
        removePictures();
        return r;
    }
    GraphvizBatch batch;
    // Running the script implies writing it, so "run" alone also leaves a script beside the chart.
    batch.run = options.checked(go::mbatchexec);
    batch.write = batch.run || options.checked(go::mbatch);
    r = RunGraphviz(file, program, format, runner, QStringLiteral("Grafik wird erstellt"), batch);
    if (!r.ok) ui.showMessage(2, r.message);
    // Only now, because the layout program reads the pictures while it draws.
    removePictures();
    // The chart file stays when it is to be kept, when an earlier picture blocked this run
    // (the script written then lays it out later), and beside a script written for later.
    const bool keep = options.checked(go::mgdot) || r.outputHeld || (batch.write && !batch.run);
    // After a plain run the chart file is deleted even when the layout failed, unless the option
    // to keep it is set or the old picture was held. With `batch.write` alone it stays, since the
    // script needs it as input.
    if (!keep) QFile::remove(file);
    return r;
}

// A shorter way to the ancestor chart: tag 10 is kind 1 with variant 0, and the remaining request
// fields keep their defaults. Checks, messages and clean-up are those of RunChart.
RenderResult RunAncestorChart(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                              exchange::CommandRunner& runner, int pn, int generations, double k,
                              const QString& gdotPath, int xLineProband, bool xLineProbandMale) {
    ChartRequest request;
    request.tag = 10;
    request.pn = pn;
    request.generations = generations;
    request.k = k;
    request.gdotPath = gdotPath;
    request.xLineProband = xLineProband;
    request.xLineProbandMale = xLineProbandMale;
    return RunChart(db, options, ui, runner, request);
}

}  // namespace charts
