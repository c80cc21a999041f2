// The common tool windows reached from the main menu: the calendar, the French
// revolutionary calendar and the old-script viewer. Each is created when first needed and
// lives until the program ends.
#include "mainwindow/tforma.h"

#include "commonwin/kalend.h"
#include "commonwin/revkalend.h"
#include "commonwin/scriptviewer.h"
#include "familydb/programcontext.h"

#include <QPushButton>

void TFormA::Kalender1Click() {
    TKalend& k = OpenKalend();
    k.move(geometry().topLeft() + QPoint(93, 191));
    if (k.OkBtn)
        k.OkBtn->setVisible(true);
    k.show();
    k.raise();
}

void TFormA::Revolutionskalender1Click() {
    TFrzKal& w = OpenFrzKal();
    w.show();
    w.raise();
}

void TFormA::AlteSchrift1Click() {
    TFDSchr& w = OpenFDSchr(db_.state().DatabaseDir);
    w.show();
    w.raise();
}
