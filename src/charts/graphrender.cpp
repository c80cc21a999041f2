#include "charts/graphrender.h"

#include "charts/graphbuild.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace charts {

namespace go = graphoptions;

QString LayoutProgramName(int index) {
    static const char* names[] = {"dot", "neato", "sfdp", "twopi", "circo"};
    return QLatin1String(names[index >= 0 && index < 5 ? index : 0]);
}

QString OutputFormat(int index) {
    static const char* formats[] = {"pdf", "gif", "png", "jpg", "vml", "svg", "eps", "emf"};
    return QLatin1String(formats[index >= 0 && index < 8 ? index : 1]);
}

QString ResolveLayoutProgram(const QString& dotSetting, int layoutIndex) {
    const QString name = LayoutProgramName(layoutIndex);
    const QString setting = dotSetting.trimmed();
    QString path;
    if (setting.isEmpty() || setting == QLatin1String("nicht definiert")) {
        path = QStandardPaths::findExecutable(name);
    } else {
        const QFileInfo dot(setting);
        if (!dot.isAbsolute() || !dot.isFile()) return QString();
        path = dot.absoluteDir().filePath(name);
    }
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isFile() || !program.isExecutable()) return QString();
    return program.absoluteFilePath();
}

QString GraphicsPathMissingText(const QString& program) {
    return QStringLiteral("Das Grafik-Programm \"") + program +
           QStringLiteral("\" wurde nicht gefunden.\r\n\r\nBitte den Pfad auf der Seite \"Grafiken\" der Einstellungen angeben.");
}

RenderResult RunGraphviz(const QString& gdotPath, const QString& program, const QString& format,
                         exchange::CommandRunner& runner, const QString& statusText) {
    RenderResult r;
    if (program.isEmpty() || !QFileInfo(program).isAbsolute() || !QFileInfo(program).isExecutable()) {
        r.programMissing = true;
        r.message = GraphicsPathMissingText(program.isEmpty() ? QStringLiteral("dot") : program);
        return r;
    }
    const QFileInfo input(gdotPath);
    const QString folder = input.absolutePath();
    const QString output = input.completeBaseName().toLower() + u'.' + format;
    const QString outputPath = QDir(folder).filePath(output);
    if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath)) {
        r.message = QStringLiteral("Die bereits bestehende Grafikdatei \r\n\r\n") + outputPath +
                    QStringLiteral("\r\n\r\nwird von einem anderen Programm verwendet\r\nund kann nicht überschrieben werden.");
        return r;
    }
    const exchange::CommandResult run = runner.ExecCmdLine(
        folder, program, {QStringLiteral("-T") + format, input.fileName(), QStringLiteral("-o"), output}, statusText);
    if (!run.ok()) {
        r.message = QStringLiteral("ExecCmdLinePrg-Fehler: ") + exchange::CommandFailureText(program, run);
        QFile::remove(outputPath);  // a cancelled layout leaves no half-written picture
        return r;
    }
    if (!QFileInfo(outputPath).isFile()) {
        r.message = QStringLiteral("ExecCmdLinePrg-Fehler: keine Grafikdatei ") + outputPath;
        return r;
    }
    r.ok = true;
    r.picture = outputPath;
    return r;
}

RenderResult RunAncestorChart(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                              exchange::CommandRunner& runner, int pn, int generations, double k,
                              const QString& gdotPath, int xLineProband, bool xLineProbandMale) {
    RenderResult r;
    const QString program = ResolveLayoutProgram(options.text(go::Dot_prg), options.number(go::GrafArt));
    if (program.isEmpty()) {
        r.programMissing = true;
        r.message = GraphicsPathMissingText(LayoutProgramName(options.number(go::GrafArt)));
        ui.showMessage(2, r.message);
        return r;
    }
    ChartBuilder builder(db, options);
    builder.XLineProband = xLineProband;
    builder.XLineProbandMale = xLineProbandMale;
    if (!builder.MakeAncestorChart(pn, generations, k)) {
        r.message = QStringLiteral("Person ") + QString::number(pn) + QStringLiteral(" ist nicht vorhanden.");
        ui.showMessage(2, r.message);
        return r;
    }
    DigraphFrame frame;
    frame.title = QStringLiteral("Ahnentafel ") + builder.personName + QStringLiteral(" (") +
                  QString::number(builder.highestLevel) + QStringLiteral(" Generationen)");
    frame.headline = options.text(go::Kopfzeil).trimmed();
    frame.xLines = xLineProband > 0;
    frame.arial = options.checked(go::pArial);
    frame.rankDirection = options.number(go::pPfeilBlk);
    frame.stamp = QStringLiteral("Stand: ") + TodayText + u' ' +
                  QTime::currentTime().toString(QStringLiteral("HH:mm")) +
                  QStringLiteral(" - Erstellt durch das Genealogieprogramm Vorlind");
    QString error;
    // The chart file's base name is lowered like its picture's.
    const QFileInfo chosen(gdotPath);
    const QString file = chosen.absoluteDir().filePath(chosen.completeBaseName().toLower() + QStringLiteral(".gdot"));
    if (!WriteDigraphFile(file, WriteDigraphText(builder.graph, frame), &error)) {
        r.message = QStringLiteral("Die Grafik-Datei\r\n\r\n") + file + QStringLiteral("\r\n\r\nkann nicht geschrieben werden: ") + error;
        ui.showMessage(2, r.message);
        return r;
    }
    r = RunGraphviz(file, program, OutputFormat(options.number(go::FrmGrp)), runner, QStringLiteral("Grafik wird erstellt"));
    if (!r.ok) ui.showMessage(2, r.message);
    if (!options.checked(go::mgdot)) QFile::remove(file);
    return r;
}

}  // namespace charts
