/*
 * Starts family sheets, structure lists, statistics and ancestor lists from the main window. The
 * handlers pass a short lambda to RunListFromWindow, which locks the window, offers a cancel
 * button, supplies the person shown and the number from KekBox, and restores the display
 * afterwards. The sheet preview is the exception: it builds a text directly and puts it into a
 * viewer window. Statistics runs also hand their result to two chart windows, which are found
 * again by name and reused.
 */
#include "mainwindow/sheetmenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "lists/familysheets.h"
#include "lists/familystructure.h"
#include "lists/statisticslists.h"
#include "lists/stemlists.h"
#include "commonwin/fenstlist.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/scaling.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/statisticsmenu.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/tfahnl.h"
#include "reports/statistics/tfanaly.h"
#include "reports/statistics/tfdiagr.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

#include <exception>

namespace optid = settings::options;

// Runs start to its end before returning, so callers may capture their own locals by reference. An
// exception from start passes on to the caller after the guards have restored the window.
void RunListFromWindow(TFormA& main, const std::function<void(lists::ListRun&, int pn, double k)>& start) {
    FamilyDatabase& db = main.database();
    // Read before the run, so the person shown at the start is the one displayed again at the end,
    // wherever the run has moved.
    const int pn = db.state().CurrentPN;
    const double k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());

    bool cancel = false;
    // A QPointer turns null if the button is destroyed elsewhere during the run, and the delete in
    // the restore guard then does nothing.
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("Abbrechen"), main.statusBar());
    button->setObjectName(QStringLiteral("ListCancelBtn"));
    main.statusBar()->addPermanentWidget(button);
    // The lambda refers to the local cancel. The restore guard is declared later and so runs
    // earlier, which deletes the button, and with it the connection, while cancel still exists.
    QObject::connect(button, &QPushButton::clicked, button, [&cancel] { cancel = true; });
    // Events are processed during the run, so an enabled menu or page could start a second run
    // inside the first. The status bar is not disabled, which keeps the cancel button usable.
    main.menuBar()->setEnabled(false);
    if (main.centralWidget()) main.centralWidget()->setEnabled(false);
    auto restore = qScopeGuard([&] {
        delete button.data();
        main.menuBar()->setEnabled(true);
        if (main.centralWidget()) main.centralWidget()->setEnabled(true);
        main.setStatusPanel(2, QString());
        main.DisplayEltern(pn);
    });

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    lists::ListRun run{db, main.Report(), reportlink::lists(main), ui::interaction(), {}};
    run.control.status = [&main](const QString& text) { main.setStatusPanel(2, text); };
    // The list code has to call this regularly, since a click is only noticed here. Events are
    // handled at most once in 100 ms: a list that asks every 5 ms processes them at about every
    // 20th call, which keeps the cost low.
    run.control.cancelRequested = [&] {
        // The window stays responsive to the cancel button without a thread of its own.
        if (sinceEvents.elapsed() >= 100) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return cancel;
    };
    // Frozen for the whole run, questions included; thawed before the person is shown again.
    familydb::FrozenDisplaysGuard frozen(db);
    start(run, pn, k);
}

void Familienblatt1Click(TFormA& main) {
    RunListFromWindow(main, [](lists::ListRun& run, int pn, double) { lists::RunFamilySheetItem(run, pn); });
}

void VorfahrenSatz1Click(TFormA& main) {
    RunListFromWindow(main, [](lists::ListRun& run, int pn, double k) { lists::RunAncestorSheetSetItem(run, pn, k); });
}

void alleNachfahren4Click(TFormA& main, int kind) {
    RunListFromWindow(main,
                      [kind](lists::ListRun& run, int pn, double) { lists::RunDescendantSheetSetItem(run, pn, kind); });
}

void nachTabelle1Click(TFormA& main) {
    RunListFromWindow(main, [](lists::ListRun& run, int, double) { lists::RunTableSheetSetItem(run); });
}

void FBBtnClick(TFormA& main) {
    FamilyDatabase& db = main.database();
    const int pn = db.state().CurrentPN;
    QString text;
    try {
        // A false result ends the click without a message, and an exception ends it with one. In
        // both cases the viewer keeps the text it had.
        if (!lists::FamilySheetPreviewText(db, main.Report(), pn, text)) return;
    } catch (const std::exception& e) {
        ui::interaction().showMessage(3, QStringLiteral("Das Familienblatt konnte nicht erstellt werden:\r\n\r\n") +
                                             QString::fromLocal8Bit(e.what()));
        return;
    }
    main.DisplayEltern(pn);
    if (TFAhnL* w = programWindows().FAhnL) w->ShowText(QStringLiteral("Familienblatt"), text);
}

void FamilienStrukturListe1Click(TFormA& main, int kind) {
    RunListFromWindow(main, [kind](lists::ListRun& run, int pn, double k) {
        lists::RunFamilyStructureListItem(run, pn, kind, k);
    });
}

namespace {

// The statistics windows close without a question while the main window closes all tool
// windows, stand in its list of open windows while shown, and are scaled to the screen.
void ConnectStatisticsWindow(TFormA& main, std::function<bool()>& closing,
                             std::function<void(const QString&, bool)>& listed, std::function<void(QWidget*)>& scale) {
    // The functions stay in the statistics window after this call. Both windows connected below
    // are children of the main window, so the pointer they use outlasts them.
    TFormA* m = &main;
    // Asked at the moment of closing, since the flag is set only while the tool windows are being
    // closed together.
    closing = [m] { return m->ClosingAllWindows; };
    listed = [m](const QString& name, bool open) {
        if (!m->WindowList) return;
        if (open) m->WindowList->AddName(name);
        else m->WindowList->RemoveName(name);
    };
    scale = [](QWidget* w) { ScaleFormToScreen(w); };
}

}  // namespace

// The value of which picks the run: 0 ancestors, 1 descendants, anything else the table. The
// lambda show is not called here but passed to the run, which hands it the finished result.
void StatistikErstellenClick(TFormA& main, int which) {
    // The life-data window is made once and lives until the program ends.
    const auto show = [&main](const lists::StatisticsResult& r) {
        // The object name is the key to finding the window again. If it differed from the one the
        // window bears, each run would make another window.
        auto* window = main.findChild<TFAnaly*>(QStringLiteral("FAnaly"));
        if (!window) {
            window = new TFAnaly(&main);
            window->writeReport = [&main](const QString& title, const QString& folder) {
                WriteLifeDataReport(main, title, folder);
            };
            ConnectStatisticsWindow(main, window->closingWithoutQuestion, window->windowListChanged,
                                    window->scaleToScreen);
        }
        // Set at each showing and not just at creation, because the window outlives a single run
        // and another database may be open by now.
        window->databaseDir = main.database().state().DatabaseDir;
        window->ShowStatistics(r.title, r.counts.tables, r.folder,
                               settingslink::optionChecked(optid::ZeitDiagr), r.counts.persons);
        // The subject charts beside it, from a copy of the run's subject counts.
        auto* subjects = main.findChild<TFDiagr*>(QStringLiteral("FDiagr"));
        if (!subjects) {
            subjects = new TFDiagr(&main);
            subjects->openReport = [&main](const QString& title, int kind) {
                // Each call makes a new report output, and the chart window that asked for it
                // becomes its owner.
                auto out = std::make_unique<reports::ReportOutput>(main.database(), settingslink::einstOptions(),
                                                                   ui::interaction());
                out->OpenReportFile(title, kind);
                return out;
            };
            ConnectStatisticsWindow(main, subjects->closingWithoutQuestion, subjects->windowListChanged,
                                    subjects->scaleToScreen);
        }
        // Without subject counts the chart window is not touched, so one from an earlier run keeps
        // its contents.
        if (r.counts.subjects) {
            subjects->ShowStatistics(r.title, r.counts.tables.PeriodCaptions(),
                                     reports::CopySubjectRecords(*r.counts.subjects), r.folder,
                                     main.database().state().DatabaseDir);
            // The life-data diagrams stay in front where the screen has no room for both.
            window->raise();
        }
    };
    RunListFromWindow(main, [&main, which, show](lists::ListRun& run, int pn, double) {
        // Set before the choice below, so the three kinds of statistics get the same periods.
        run.statisticsPeriods = StatisticsPeriodRows();
        switch (which) {
        case 0: {
            // Missing templates do not stop the run; it gets an empty list of entries instead.
            const settings::ListTemplates* templates = main.settingsDialog() ? main.settingsDialog()->listTemplates() : nullptr;
            const QStringList entries =
                templates ? templates->entries(settings::TemplateKind::Ancestors) : QStringList();
            lists::RunAncestorStatisticsItem(run, entries, run.report.options().text(settings::options::LstEdit), show);
            break;
        }
        case 1: lists::RunDescendantStatisticsItem(run, pn, show); break;
        default: lists::RunTableStatisticsItem(run, show); break;
        }
    });
}

void AListNachLVClick(TFormA& main, bool round) {
    RunListFromWindow(main, [&main, round](lists::ListRun& run, int, double) {
        // Unlike DescendantStemsClick, this does not give up when the templates are missing: the
        // run starts with an empty list, and what follows is left to the list code.
        const settings::ListTemplates* templates = main.settingsDialog() ? main.settingsDialog()->listTemplates() : nullptr;
        const QStringList entries = templates ? templates->entries(settings::TemplateKind::Ancestors) : QStringList();
        lists::RunStemTemplateMenuItem(run, round, entries, run.report.options().text(settings::options::LstEdit));
    });
}
