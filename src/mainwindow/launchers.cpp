// Main menu items that open a tool window or pass the click on: the picture viewer, the
// signpost, the phrase window and the reload tables.

#include "commonwin/dberrordialog.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "mainwindow/pictureviewer.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/signpost.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"

void TFormA::InstallPictureTools() { pictureviewer::InstallPictureListHandler(db_); }

void TFormA::Bilder1Click() { pictureviewer::OpenViewerFromMenu(db_); }

bool TFormA::ShowSinglePicture(const QString& path) { return pictureviewer::ShowSinglePicture(db_, path); }

void TFormA::Wegweiser1Click() {
    TFWegW& w = TFWegW::Open(this);
    w.show();
    w.raise();
    w.activateWindow();
}

void TFormA::Phrasen1Click() {
    if (TFPhras* phrases = programWindows().FPhras)
        phrases->OpenPhrases();
}

void TFormA::FNamendb1Click(int tag) {
    TFNLad* reload = programWindows().FNLad;
    if (!reload || !isDatabaseOpen())
        return;
    try {
        reload->OpenReloadTable(tag);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}
