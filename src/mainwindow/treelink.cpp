// The tree explorer made on first use as a window of the main window: a marked person is
// shown here, the tree list is written through the one report file.
#include "mainwindow/treelink.h"

#include "mainwindow/commands.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "commonwin/fenstlist.h"
#include "familydb/guards.h"
#include "lists/ancestorlist.h"
#include "platform/interaction/interaction.h"
#include "lists/itemprotocol.h"
#include "reports/output/reportoutput.h"
#include "search/tftree.h"
#include "search/treelist.h"
#include "settings/optionids.h"

#include <QMenu>
#include <QPointer>
#include <QStatusBar>

namespace treelink {

// Null without a main window, before the first "&SB" and after the explorer was closed:
// treeExplorer is a QPointer, which Qt clears when the closed window is deleted.
TFTree* TreeWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.treeExplorer.data() : nullptr;
}

void SBBtnClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    int generations = settingslink::optionInt(settings::options::BS_maxGen);
    // The question receives the stored number; only a confirmed answer goes on, so a refused one
    // leaves both the option and an open tree as they were.
    if (!commands::AskTreeExplorerDepth(generations))
        return;
    settingslink::setOptionValue(settings::options::BS_maxGen, generations);
    QPointer<TFTree>& window = main.menuWindows.treeExplorer;
    if (!window) {
        // The hooks are set once per window and live in it. As main is the parent, Qt deletes the
        // explorer with main at the latest, which is what lets the hooks keep the plain pointers m
        // and w.
        window = new TFTree(main.database(), main.database().options(), &main);
        window->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        TFTree* w = window.data();
        w->hooks.currentPerson = [m] { return m->database().state().CurrentPN; };
        w->hooks.showPerson = [m](int pn) {
            {
                // The inner block limits the guard to ShowKekule: it is released before
                // DisplayEltern runs and the main window comes to the front.
                familydb::FrozenDisplaysGuard frozen(m->database());
                m->ShowKekule(pn);
            }
            m->DisplayEltern(pn);
            m->raise();
            m->activateWindow();
        };
        w->hooks.redisplay = [m](int pn) { m->DisplayEltern(pn); };
        w->hooks.built = [](int kind) { settingslink::setOptionValue(settings::options::BS_stamm, kind); };
        w->hooks.surnameRule = [] { return settingslink::optionInt(settings::options::FNGrp); };
        w->hooks.surnameRuleName = [] { return settingslink::optionItemText(settings::options::FNGrp); };
        w->hooks.status = [m](const QString& text) { m->setStatusPanel(2, text); };
        w->hooks.windowListChanged = [m](const QString& name, bool open) {
            if (!m->WindowList)
                return;
            if (open)
                m->WindowList->AddName(name);
            else
                m->WindowList->RemoveName(name);
        };
        w->hooks.writeTreeList = [m, w](bool colour) {
            // Tree and expansion flags are copied before the run starts, and the list is written
            // from these copies, not from the window.
            const search::TreeBuild tree = w->tree();
            const QList<bool> expanded = w->expandedFlags();
            RunListFromWindow(*m, [m, tree, expanded, colour](lists::ListRun& run, int pn, double) {
                m->setStatusPanel(2, QStringLiteral("StammbaumListe wird erstellt"));
                const QString rootText = search::TreeRootText(run.db, run.db.options(), tree.root);
                search::WriteTreeList(run.report, tree, expanded, colour, lists::CurrentPersonTitle(run.db, pn), rootText,
                                      run.report.options().number(settings::options::ATFontGrp));
                if (run.report.options().checked(settings::options::MusikBox))
                    run.ui.beep();
            });
        };
    }
    // Reached for a new and an already open explorer alike, so a confirmed click rebuilds the
    // tree. The built hook writes its kind to BS_stamm, and BuildTree gets the stored value raised
    // by 4: a stored 1 is passed as 5.
    window->BuildTree(generations, settingslink::optionInt(settings::options::BS_stamm) + 4);
}

}  // namespace treelink
