#include "mainwindow/chartmenu.h"

#include "charts/ancestortables.h"
#include "charts/ancestortableset.h"
#include "charts/completeness.h"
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

#include <QComboBox>
#include <QMenu>
#include <QPointer>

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

TFATAnalyse* analysisWindow() { return analysis.data(); }

}  // namespace chartmenu
