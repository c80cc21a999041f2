// The main window's "Person kopieren" and "Person einfügen": the shown person goes into the
// person transfer file and comes back from it, also in another database.

#include "mainwindow/tforma.h"
#include "settings/transferfiles.h"

void TFormA::Personkopieren1Click() {
    if (!isDatabaseOpen() || !CheckTablesIdle())
        return;
    settings::TransferFiles(database()).CopyPersonToTransferFile();
}

void TFormA::Personeinfgen1Click() {
    if (!isDatabaseOpen() || !CheckTablesIdle())
        return;
    const int pn = settings::TransferFiles(database()).PastePersonFromTransferFile();
    if (pn > 0)
        DisplayEltern(pn);
}
