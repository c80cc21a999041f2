#include "mainwindow/htmlexportmenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"

#include <QComboBox>
#include "html/tfhtml.h"
#include "mainwindow/tforma.h"
#include "search/tfabfr.h"
#include "settings/tfeinst.h"

void OpenHtmlExportClick(TFormA& main, int runType, int value) {
    if (!main.CheckTablesIdle() || !FEinst)
        return;
    if (!FHTML) {
        FHTML = new TFHTML(main.database(), *FEinst, &main);
        FHTML->hooks.resultTablePath = [] { return ResultTablePath; };
        FHTML->hooks.currentPN = [&main] { return main.database().state().CurrentPN; };
        FHTML->hooks.kekuleNumber = [&main] { return StrToFloatOrZero(main.KekBox->currentText()); };
        FHTML->hooks.openFile = [](const QString& path) {
            if (TFormA::OpenFileExternally)
                TFormA::OpenFileExternally(path);
        };
    }
    FHTML->OpenHtmlExport(runType, value);
}
