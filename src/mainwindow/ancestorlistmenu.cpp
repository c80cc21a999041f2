/*
 * Runs the ancestor list for the current person on the calling thread, with menus and page locked.
 * The run calls back into two lambdas, one for the status text and one that both handles window
 * events and reports whether the cancel button was clicked. A scope guard restores the window on
 * every way out.
 */
#include "mainwindow/ancestorlistmenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "lists/itemprotocol.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

void StandardlisteClick(TFormA& main) {
    FamilyDatabase& db = main.database();
    const int pn = db.state().CurrentPN;
    const double k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());

    bool cancel = false;
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("Abbrechen"), main.statusBar());
    button->setObjectName(QStringLiteral("ListCancelBtn"));
    main.statusBar()->addPermanentWidget(button);
    // The lambda refers to the local flag; the guard below deletes the button before that flag
    // goes out of scope.
    QObject::connect(button, &QPushButton::clicked, button, [&cancel] { cancel = true; });
    main.menuBar()->setEnabled(false);
    if (main.centralWidget()) main.centralWidget()->setEnabled(false);
    auto restore = qScopeGuard([&] {
        delete button.data();
        main.menuBar()->setEnabled(true);
        if (main.centralWidget()) main.centralWidget()->setEnabled(true);
        main.setStatusPanel(2, QString());
        // Shows the person taken at the start, even if the current one changed during the run.
        main.DisplayEltern(pn);
    });

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    lists::ListRun run{db, main.Report(), reportlink::lists(main), ui::interaction(), {}};
    run.control.status = [&main](const QString& text) { main.setStatusPanel(2, text); };
    run.control.cancelRequested = [&] {
        // The window stays responsive to the cancel button without a thread of its own.
        if (sinceEvents.elapsed() >= 100) {
            // Limited to once per 100 ms, so frequent polling does not slow the list.
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return cancel;
    };
    lists::RunAncestorListItem(run, pn, k);
}
