/*
 * Fills the callback slots of the preview window and the settings dialog, so that a click or key
 * there reaches the main window, the document window or the scaling. Other program windows are
 * fetched from programWindows() at the moment of the call, so one deleted meanwhile reads as null
 * and the request does nothing.
 */
#include "mainwindow/previewlink.h"

#include "commonwin/fenstlist.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/scaling.h"
#include "mainwindow/tforma.h"
#include "reports/output/tfahnl.h"
#include "reports/output/tfdoc.h"
#include "settings/tfeinst.h"

namespace previewlink {

void install(TFormA& main) {
    // The lambdas keep this plain pointer, so main must outlive the windows that hold them.
    TFormA* m = &main;
    if (TFAhnL* w = programWindows().FAhnL) {
        w->showPerson = [m](int pn) {
            m->DisplayEltern(pn);
            m->raise();
        };
        w->lookUpSourceAtCaret = [](QWidget* memo) {
            TFDOC* doc = programWindows().FDOC;
            return doc && doc->LookUpSourceAtCaret(memo);
        };
        w->openFileAtCursor = [m](QWidget* memo) { m->OpenFileAtCursor(memo); };
        w->scaleWindow = [](QWidget* window) { ScaleFormToScreen(window); };
        w->windowListChanged = [m](const QString& name, bool open) {
            if (!m->WindowList) return;
            if (open) m->WindowList->AddName(name);
            else m->WindowList->RemoveName(name);
        };
    }
    if (main.settingsDialog())
        main.settingsDialog()->hooks.previewPerson = [m] {
            if (TFAhnL* w = programWindows().FAhnL) w->PreviewPersonText(m->database(), m->Report());
        };
}

}  // namespace previewlink
