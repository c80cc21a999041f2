#include "mainwindow/querylink.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "search/tfabfr.h"
#include "search/tfind.h"
#include "search/tfnom.h"
#include "search/tfsql.h"
#include "search/namelist.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/settingsglobals.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

namespace querylink {

bool ShowResultTable(TFormA& main, const QString& path) {
    if (!main.Grid)
        return false;
    GridArea& grid = *main.Grid;
    QString why;
    if (!grid.OpenExternalTable(path, &why)) {
        ui::interaction().showMessage(2, why);
        return false;
    }
    if (db::Table* t = grid.externalTable()) {
        try {
            if (search::IsSortedResultTable(*t))
                t->setIndexName(search::SortIndexName);
            else
                t->setIndexFieldNames(familydb::fields::PN);
            t->first();
        } catch (const std::exception&) {
            // The grid keeps the order it chose.
        }
        main.setStatusPanel(1, QString::number(t->recordCount()) + QStringLiteral(" Datensätze"));
    }
    grid.GridLabel->setText(QStringLiteral(" Ergebnis: ") + QFileInfo(path).fileName());
    if (QAction* follow = main.menuItem(QStringLiteral("Nachlauf1")))
        follow->setEnabled(true);
    return true;
}

void install(TFormA& main, TFAbfr& window) {
    window.setDatabase(&main.database());
    TFormA* m = &main;
    window.hooks.options = [] { return &settingslink::einstOptions(); };
    window.hooks.work = [m]() -> reports::ListWorkTables* { return &reportlink::lists(*m).work(); };
    window.hooks.showResultTable = [m](const QString& path) { ShowResultTable(*m, path); };
    window.hooks.closeExternalTable = [m] {
        if (m->Grid && !m->Grid->ExternalTablePath.isEmpty())
            m->Grid->CloseExternalTable();
    };
    window.hooks.displayPerson = [m](int pn) { m->DisplayEltern(pn); };
    window.hooks.runList = [m](const std::function<void(lists::ListRun&)>& start) {
        RunListFromWindow(*m, [&start](lists::ListRun& run, int, double) { start(run); });
    };
    window.hooks.ancestorEntries = [](QStringList& entries) {
        settings::ListTemplates* templates = FEinst ? FEinst->listTemplates() : nullptr;
        if (!templates || !templates->CheckLVDefined())
            return false;
        entries = templates->entries(settings::TemplateKind::Ancestors);
        return true;
    };
    window.hooks.descendantEntries = [](QStringList& entries) {
        settings::ListTemplates* templates = FEinst ? FEinst->listTemplates() : nullptr;
        if (!templates || !templates->CheckLV2Defined())
            return false;
        entries = templates->entries(settings::TemplateKind::Descendants);
        return true;
    };
    window.hooks.raiseMain = [m] {
        m->raise();
        m->activateWindow();
    };
    // The place list of the database settings is loaded when a database opens.
    if (FEinst) {
        TFAbfr* w = &window;
        FEinst->hooks.loadPlaceList = [w] {
            w->LoadPlaceList(OrtFileN);
            w->OrteGrpChange();
        };
    }
}

void Abfrage1Click(TFormA& main) {
    TFAbfr* window = programWindows().FAbfr;
    if (!window || !main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    window->setDatabase(&main.database());
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
QPointer<TFind> finder;
QPointer<TFNom> nameList;
QPointer<TFSQL> personSearch;
}  // namespace

void PersonensucheberAbfrage1Click(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    if (!personSearch) {
        personSearch = new TFSQL(&main);
        personSearch->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        personSearch->hooks.displayPerson = [m](int pn) { m->DisplayEltern(pn); };
        personSearch->hooks.report = [m]() -> reports::ReportOutput* { return &m->Report(); };
        personSearch->hooks.tablesIdle = [m] { return m->CheckTablesIdle(); };
    }
    personSearch->setDatabase(&main.database());
    personSearch->ShowSearch();
}

void PersonenSucheClick(TFormA& main, int mode) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    if (!finder) {
        finder = new TFind(&main);
        finder->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        finder->hooks.displayPerson = [m](int pn) {
            m->DisplayEltern(pn);
            m->raise();
            m->activateWindow();
        };
        finder->hooks.status = [m](const QString& text) { m->setStatusPanel(1, text); };
    }
    finder->setDatabase(&main.database());
    finder->ShowFinder(mode);
}

namespace {

TFNom* nameListWindow(TFormA& main) {
    if (!nameList) {
        nameList = new TFNom(&main);
        nameList->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        nameList->hooks.displayPerson = [m](int pn) {
            m->DisplayEltern(pn);
            m->raise();
            m->activateWindow();
        };
        // The surname rule and the separator words of the settings at each building.
        nameList->hooks.surnameRule = [] { return settingslink::einstOptions().number(settings::options::FNGrp); };
        nameList->hooks.findSeparator = [](const QString& name, QString& separator) {
            return FEinst ? FEinst->FindNameSeparator(name, separator) : 0;
        };
    }
    nameList->setDatabase(&main.database());
    return nameList;
}

}  // namespace

void NamenlisteClick(TFormA& main, int sortKind) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    nameListWindow(main)->OpenNameList(sortKind);
}

void NamenlisteLookup(TFormA& main, const QString& text) {
    if (!main.database().isDatabaseOpen())
        return;
    nameListWindow(main)->OpenNameListLookup(text);
}

void CloseSearchWindows(const QString& databaseDir) {
    if (personSearch)
        personSearch->close();
    if (finder)
        finder->close();
    if (nameList) {
        nameList->closeTable();
        nameList->close();
    }
    if (!databaseDir.isEmpty())
        search::RemoveNameLists(databaseDir);
}

}  // namespace querylink
