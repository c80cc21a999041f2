#include "mainwindow/chartmenu.h"

#include "charts/ancestortables.h"
#include "charts/ancestortableset.h"
#include "charts/completeness.h"
#include "charts/graphrender.h"
#include "commonwin/externalfiles.h"
#include "charts/templatetables.h"
#include "charts/tfahnt.h"
#include "commonwin/fenstlist.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/itemprotocol.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"
#include "settings/settingsglobals.h"
#include "settings/tfeinst.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QFileInfo>

namespace chartmenu {

namespace {

QPointer<TFATAnalyse> analysis;

void listWindow(TFormA* m, const QString& name, bool open) {
    if (!m->WindowList) return;
    if (open)
        m->WindowList->AddName(name);
    else
        m->WindowList->RemoveName(name);
}

}  // namespace

void AncestorTableClick(TFormA& main, int generations) {
    RunListFromWindow(main, [&main, generations](lists::ListRun& run, int pn, double k) {
        if (charts::RunAncestorTableItem(run.db, run.report, run.ui, pn, k, generations,
                                         lists::CurrentPersonTitle(run.db, pn)))
            main.ShowOutputFileHint();
    });
}

void AhnentafelsatzClick(TFormA& main) {
    RunListFromWindow(main, [](lists::ListRun& run, int pn, double k) {
        charts::RunAncestorTableSetItem(run.db, run.report, run.ui, pn, k, lists::CurrentPersonTitle(run.db, pn));
    });
}

void ATSchabloneClick(TFormA& main, int kind) {
    RunListFromWindow(main, [kind](lists::ListRun& run, int pn, double k) {
        charts::RunTemplateTableItem(run.db, run.report, run.ui, pn, k, kind);
    });
}

void ATBtnClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return;
    const int pn = main.database().state().CurrentPN;
    const double k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());
    QPointer<TFAhnT>& w = programWindows().FAhnT;
    if (!w) w = new TFAhnT(&main);
    // The window made during the start is bound to the database at its first use.
    if (!w->attached()) {
        TFormA* m = &main;
        TFAhnT::Hooks hooks;
        hooks.showPerson = [m](int p) {
            m->raise();
            m->activateWindow();
            m->DisplayEltern(p);
        };
        hooks.windowListChanged = [m](const QString& name, bool open) { listWindow(m, name, open); };
        hooks.closed = [m](int p, double kek) {
            if (p <= 0) return;
            m->DisplayEltern(p);
            if (m->KekBox) {
                const int at = m->KekBox->findText(FloatToIntText(kek));
                if (at >= 0) m->KekBox->setCurrentIndex(at);
            }
        };
        w->attach(main.database(), main.Report(), ui::interaction(), hooks);
    }
    w->ShowChart(pn, k);
}

void ATAnalyseClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return;
    QString value = QString::number(::ATA_maxGen);
    if (!ui::interaction().inputText(QStringLiteral("AhnenTafel-Analyse"),
                                     QStringLiteral("Geben Sie die gewünschte Generationen-Tiefe ein:"), value))
        return;
    bool ok = false;
    int depth = value.trimmed().toInt(&ok);
    if (!ok) return;
    depth = std::clamp(depth, 4, charts::AnalysisMaxGenerations);
    ::ATA_maxGen = depth;
    if (!analysis) {
        analysis = new TFATAnalyse(&main);
        TFormA* m = &main;
        analysis->windowListChanged = [m](const QString& name, bool open) { listWindow(m, name, open); };
    }
    analysis->pictureFolder = settingslink::optionText(settings::options::JPGEdit);
    const int pn = main.database().state().CurrentPN;
    main.setStatusPanel(2, QStringLiteral("Ahnentafel-Analyse wird erstellt"));
    analysis->AnalyseAncestorTable(main.database(), main.Report(), ui::interaction(), pn, depth);
    main.setStatusPanel(2, QString());
    main.DisplayEltern(pn);
}

int& chartAncestorGenerations() {
    static int generations = 4;
    return generations;
}

void GrafikenClick(TFormA& main, int tag) {
    if (!main.database().isDatabaseOpen()) return;
    const int kind = tag / 10;
    if (kind != 1) return;  // the other chart kinds are not built
    const QString title = QStringLiteral("Ahnentafel-Grafik");
    ui::Interaction& ui = ui::interaction();
    const familydb::OptionSource& options = main.Report().options();
    namespace go = charts::graphoptions;
    if (charts::ResolveLayoutProgram(options.text(go::Dot_prg), options.number(go::GrafArt)).isEmpty()) {
        const QString name = charts::LayoutProgramName(options.number(go::GrafArt));
        ui.showMessage(2, QStringLiteral("Sie müssen zuerst auf der Registerkarte\r\n     \"Einstellungen - Grafiken\"\r\n"
                                         "Pfad und Name des Programms \r\n       ") +
                              name + QStringLiteral("\r\neintragen.\r\n\r\nDie Grafik kann so nicht erstellt werden!"));
        if (FEinst) {
            FEinst->ShowSettingsPage();
            FEinst->setActivePage(QStringLiteral("TabSheet18"));  // "&Grafiken"
        }
        return;
    }
    if (!main.CheckTablesIdle()) return;
    QString value = QString::number(chartAncestorGenerations());
    if (!ui.inputText(title, QStringLiteral("Geben Sie die gewünschte Anzahl Vorfahren-Generationen ein:"), value))
        return;
    const int generations = std::abs(value.trimmed().toInt());
    chartAncestorGenerations() = generations;
    if (generations <= 0) return;
    const int pn = main.database().state().CurrentPN;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Pfad für ") + title + QStringLiteral(" bestimmen");
    choice.folder = ::GraphVizPath;
    choice.proposedName = QStringLiteral("at_p") + QString::number(pn) + QStringLiteral(".gdot");
    choice.filters = {QStringLiteral("Grafik-Vorlage (*.gdot)")};
    choice.defaultSuffix = QStringLiteral("gdot");
    const QString file = ui.chooseSaveFile(choice);
    if (file.isEmpty() || !QFileInfo(file).isAbsolute()) return;
    if (QFileInfo::exists(file) &&
        !ui.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + file +
                        QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?")))
        return;
    ::GraphVizPath = QFileInfo(file).absolutePath() + QLatin1Char('/');
    const double k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());

    // The layout runs while the window answers; its cancel button ends the layout program.
    QProgressDialog progress(QStringLiteral("Grafik wird erstellt"), QStringLiteral("Abbrechen"), 0, 0, &main);
    progress.setObjectName(QStringLiteral("GrafikFortschritt"));
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(500);
    exchange::CommandRunner runner;
    runner.timeoutMs = 10 * 60 * 1000;
    runner.cancelRequested = [&progress] { return progress.wasCanceled(); };
    TFormA* m = &main;
    runner.showStatus = [m](const QString& text) { m->setStatusPanel(2, text); };
    main.setStatusPanel(2, QStringLiteral("GrafikVorlage wird erstellt"));
    const charts::RenderResult r =
        charts::RunAncestorChart(main.database(), options, ui, runner, pn, generations, k, file);
    progress.reset();
    main.setStatusPanel(2, QString());
    main.DisplayEltern(pn);
    if (r.ok && TFormA::OpenFileExternally) TFormA::OpenFileExternally(r.picture);
}

TFATAnalyse* analysisWindow() { return analysis.data(); }

}  // namespace chartmenu
