/*
 * Opens the search windows and wires them to the main window through hooks, so that a chosen
 * person, a result table or a query result comes back into the main display or its grid. Windows
 * made here are kept in QPointers in main.menuWindows; their hooks are set once, when the window
 * is new, while the database is handed over again at each opening. Results reach the grid on two
 * paths: as a table file through ShowResultTable, or as the rows of the database's Query1 through
 * ShowQueryResult. The query expert is the exception, since it exists already and is wired by
 * install.
 */
#include "mainwindow/querylink.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/htmlexportmenu.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "lookup/lookuptables.h"
#include "lookup/tfnach.h"
#include "platform/db/dberror.h"
#include "lookup/tfnlad.h"
#include "platform/db/table.h"
#include "reports/output/tfdoc.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"
#include "search/sqleditor.h"
#include "search/tfabfr.h"
#include "search/tfeditor.h"
#include "search/tflist.h"
#include "search/tfsuch.h"
#include "familydb/paths.h"
#include "familydb/programcontext.h"
#include "common/dates.h"
#include "search/tfind.h"
#include "search/tfnom.h"
#include "search/tfsql.h"
#include "search/namelist.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace querylink {

// Shows a result file as the grid's external table. False means that it could not be opened and
// the user has been told why; a failure to set the order is not counted, and the table stays on
// view.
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
            // A result that carries its own sort index keeps that order, others are put in the
            // order of PN. The move to the first row comes afterwards, because which row is first
            // depends on the index.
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

// The hooks hold plain pointers to main and, in the settings dialog, to the window, so both must
// live as long as the hooks can be called. Calling this again just replaces them.
void install(TFormA& main, TFAbfr& window) {
    window.setDatabase(&main.database());
    TFormA* m = &main;
    window.hooks.options = [] { return &settingslink::einstOptions(); };
    window.hooks.work = [m]() -> reports::ListWorkTables* { return &reportlink::lists(*m).work(); };
    window.hooks.showResultTable = [m](const QString& path) { ShowResultTable(*m, path); };
    window.hooks.closeExternalTable = [m] {
        // A path that is not empty marks an external table as open; otherwise the grid keeps what
        // it shows.
        if (m->Grid && !m->Grid->ExternalTablePath.isEmpty())
            m->Grid->CloseExternalTable();
    };
    window.hooks.displayPerson = [m](int pn) { m->DisplayEltern(pn); };
    window.hooks.runList = [m](const std::function<void(lists::ListRun&)>& start) {
        // start is captured by reference and belongs to the caller, so this inner lambda must not
        // be kept beyond the call.
        RunListFromWindow(*m, [&start](lists::ListRun& run, int, double) { start(run); });
    };
    // False leaves the entries untouched: there is no settings dialog, it has no templates, or the
    // check of the ancestor templates refuses. The descendant hook below works alike with its own
    // check and template kind.
    window.hooks.ancestorEntries = [m](QStringList& entries) {
        settings::ListTemplates* templates = m->settingsDialog() ? m->settingsDialog()->listTemplates() : nullptr;
        if (!templates || !templates->CheckLVDefined())
            return false;
        entries = templates->entries(settings::TemplateKind::Ancestors);
        return true;
    };
    window.hooks.descendantEntries = [m](QStringList& entries) {
        settings::ListTemplates* templates = m->settingsDialog() ? m->settingsDialog()->listTemplates() : nullptr;
        if (!templates || !templates->CheckLV2Defined())
            return false;
        entries = templates->entries(settings::TemplateKind::Descendants);
        return true;
    };
    window.hooks.raiseMain = [m] {
        m->raise();
        m->activateWindow();
    };
    window.hooks.lookUpSourceAtCaret = [](QWidget* control) {
        TFDOC* doc = programWindows().FDOC;
        return doc && doc->LookUpSourceAtCaret(control);
    };
    window.hooks.openFileAtCursor = [m](QWidget* control) { m->OpenFileAtCursor(control); };
    window.hooks.lookUpPlace = [](QWidget* control) {
        // A control that is not a line edit casts to null, and the lookup is skipped.
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (TFOrt* places = programWindows().FOrt; places && edit)
            places->LookUpPlace(edit->text(), true, edit);
    };
    // Opens the lookup window on the given table for the text of an edit. The table is switched
    // before the target is set, so after a database error the window keeps its earlier target.
    window.hooks.lookUpTerm = [m](QLineEdit* edit, const QString& table, bool show) {
        TFNach* nach = programWindows().FNach;
        if (!nach || !edit || !m->database().isDatabaseOpen())
            return;
        try {
            // The lookup table is pointed at the field's table, unfiltered; it is opened anew
            // when the query expert is the window the user works in.
            if (edit->window()->isActiveWindow())
                nach->NachTab->close();
            lookup::PointTableAt(*nach->NachTab, m->database().state().LookupDir, table);
            lookup::ResetLookupFilter(*nach->NachTab);
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, e.message());
            return;
        }
        // The target has to be in place before the window opens, because the call below passes
        // just the text and the flag. Clearing the field name leaves the edit as the sole target.
        nach->LookupTargetEdit = edit;
        nach->LookupTargetField.clear();
        nach->OpenLookupForField(edit->text(), show);
    };
    window.hooks.openHtmlExport = [m](int runType, int value) { OpenHtmlExportClick(*m, runType, value); };
    window.hooks.placesTable = []() -> db::Table* {
        // Asked for anew at each call, since the places window can be deleted in the meantime; the
        // result is then null.
        TFOrt* places = programWindows().FOrt;
        return places ? places->OrtTab : nullptr;
    };
    // The place list of the database settings is loaded when a database opens.
    if (m->settingsDialog()) {
        // The list is loaded first, so that OrteGrpChange finds the places of the database just
        // opened.
        TFAbfr* w = &window;
        m->settingsDialog()->hooks.loadPlaceList = [w, m] {
            w->LoadPlaceList(m->database().state().OrtFileN);
            w->OrteGrpChange();
        };
    }
}

// This window is not made here: when the program's query expert is gone, the command does nothing.
void Abfrage1Click(TFormA& main) {
    TFAbfr* window = programWindows().FAbfr;
    if (!window || !main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    window->setDatabase(&main.database());
    window->show();
    window->raise();
    window->activateWindow();
}

void PersonensucheberAbfrage1Click(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    // A reference to the slot itself, so the new window is stored in menuWindows. The slot turns
    // null on its own when closing deletes the window, and the next call makes a new one.
    QPointer<TFSQL>& personSearch = main.menuWindows.personSearch;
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
    QPointer<TFind>& finder = main.menuWindows.personFinder;
    // Closing deletes the window only later, from the event loop, so the pointer may still hold a
    // finder already closed. Deleting it here empties the pointer at once, and the next test makes
    // a fresh one.
    if (finder && !finder->isVisible())
        delete finder.data();
    if (!finder) {
        finder = new TFind(&main);
        finder->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        finder->hooks.displayPerson = [m](int pn) {
            m->DisplayEltern(pn);
            m->raise();
            m->activateWindow();
        };
        finder->hooks.status = [m](const QString& text) { m->showRunOutcome(text); };
    }
    finder->setDatabase(&main.database());
    finder->ShowFinder(mode);
}

namespace {

// Gives the name list on view or a new one, with the current database set. The main window owns it
// and it can vanish when closed, so callers use the pointer at once and do not store it.
TFNom* nameListWindow(TFormA& main) {
    QPointer<TFNom>& nameList = main.menuWindows.nameList;
    // A window not shown was closed (its deletion may still be pending, and the opening
    // processes events): it is made anew.
    if (nameList && !nameList->isVisible())
        delete nameList.data();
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
        nameList->hooks.findSeparator = [m](const QString& name, QString& separator) {
            // Without a settings dialog the answer is 0 and the separator text stays as it was.
            return m->settingsDialog() ? m->settingsDialog()->FindNameSeparator(name, separator) : 0;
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

// Needs just an open database; unlike the menu command it does not ask whether the tables are
// idle.
void NamenlisteLookup(TFormA& main, const QString& text) {
    if (!main.database().isDatabaseOpen())
        return;
    nameListWindow(main)->OpenNameListLookup(text);
}

void CloseFindWindows(TFormA& main) {
    MenuWindows& w = main.menuWindows;
    if (w.personFinder)
        w.personFinder->close();
    if (w.nameList) {
        // The table is closed explicitly because close() merely schedules the window's deletion.
        // Otherwise the table could still be open when CloseSearchWindows goes on to remove the
        // name list files.
        w.nameList->closeTable();
        w.nameList->close();
    }
}

// The windows are closed before the name lists are removed from the folder, as an open list would
// hold its file. An empty folder name closes the windows and leaves the files.
void CloseSearchWindows(TFormA& main, const QString& databaseDir) {
    MenuWindows& w = main.menuWindows;
    if (w.personSearch)
        w.personSearch->close();
    CloseFindWindows(main);
    if (!databaseDir.isEmpty())
        search::RemoveNameLists(databaseDir);
}

}  // namespace querylink

namespace querylink {

// Gives the one SQL editor, taken from the main window's slot, else from the program's windows,
// else newly made. A new one does not delete itself on closing, so its last query name and filter
// label survive.
TFEditor& Editor(TFormA& main) {
    // The editor the program created at its start; a main window without one gets its own.
    QPointer<TFEditor>& editor = main.menuWindows.sqlEditor;
    if (!editor)
        editor = programWindows().FEditor;
    if (!editor)
        editor = new TFEditor(&main);
    // The showQuery hook doubles as the mark that the editor is wired. A further hook belongs
    // inside this block, and showQuery must not be set elsewhere beforehand, or the others stay
    // empty.
    if (!editor->hooks.showQuery) {
        TFormA* m = &main;
        editor->hooks.tablesIdle = [m] { return m->CheckTablesIdle(); };
        editor->hooks.gridTable = [m]() -> db::Table* {
            // Null while the grid shows a query, because the table behind it is hidden then and
            // must not be taken for the one on view.
            return m->Grid && !m->Grid->showsQuery() ? m->Grid->shownTable() : nullptr;
        };
        editor->hooks.gridShowsQuery = [m] { return m->Grid && m->Grid->showsQuery(); };
        editor->hooks.showQuery = [m](bool fit) {
            // Stays -1 without a grid, the same answer ShowQueryResult gives when there is no
            // active query. A result with no rows gives 0, so the two can be told apart.
            int rows = -1;
            if (m->Grid) {
                rows = m->Grid->ShowQueryResult(fit);
                if (const TFEditor* e = m->menuWindows.sqlEditor)
                    m->Grid->GridLabel->setText(e->LastQueryName.isEmpty() ? QStringLiteral(" SQL-Abfrage: allgemein ")
                                                                           : QStringLiteral(" Abfrage: ") + e->LastQueryName);
            }
            if (QAction* seq = m->menuItem(QStringLiteral("Nachlauf1")))
                seq->setEnabled(true);
            return rows;
        };
        editor->hooks.shownQueryShortfall = [m] {
            // An empty text means that nothing is left to report: either all rows were read or
            // there is no grid. Otherwise the status text tells how far the reading came.
            return m->Grid && !m->Grid->queryModel()->isComplete() ? m->Grid->QueryResultStatus() : QString();
        };
        editor->hooks.gridLabel = [m](const QString& text) {
            if (m->Grid)
                m->Grid->GridLabel->setText(text);
        };
        editor->hooks.status = [m](const QString& text) { m->showRunOutcome(text); };
        editor->hooks.followEnabled = [m](bool on) {
            if (QAction* a = m->menuItem(QStringLiteral("Nachlauf1")))
                a->setEnabled(on);
        };
    }
    editor->setDatabase(&main.database());
    return *editor;
}

// Opens the SQL editor for one menu command. The tag decides four things in turn: what the grid
// shows, its label, the editor's mode and, in OpenKind, the editor's content.
void EditAbfrage(TFormA& main, int tag) {
    if (!main.database().isDatabaseOpen() || !main.Grid)
        return;
    TFEditor& e = Editor(main);
    GridArea& grid = *main.Grid;
    FamilyDatabase& db = main.database();
    // The grid is switched before the mode is set, because the filter branch below works on the
    // table the grid then shows.
    switch (search::SqlEditorGridCode(tag)) {
    case 11: grid.ShowMarriageGrid(); break;
    case 12: grid.ApplyGridConfig(gridconfig::GridId::PersonGrid, db.ATab); break;
    case 13: grid.ApplyGridConfig(gridconfig::GridId::LifePhaseGrid, db.LTab); break;
    case 14: grid.ApplyGridConfig(gridconfig::GridId::MediaGrid, db.MedTab); break;
    case 15: grid.OpenExternalTable(db.state().LookupDir + QStringLiteral("Orte.db")); break;
    case 16: grid.OpenExternalTable(db.state().PlaceReloadDir + QStringLiteral("TERLAND.DB")); break;
    case 19: grid.GridLabel->setText(QStringLiteral(" allgemein ")); break;
    default: break;
    }
    // These two tags come from the commands that change the last query or filter, so the grid
    // takes over the label the editor remembered.
    if (tag == 10)
        grid.GridLabel->setText(e.LastQueryName);
    else if (tag == 20)
        grid.GridLabel->setText(e.LastFilterLabel);
    switch (search::SqlEditorModeOfKind(tag)) {
    case search::SqlEditorMode::Query: e.SetQueryMode(); break;
    case search::SqlEditorMode::Filter:
        e.SetFilterMode();
        // A filter applies to all of the table, not to the person's range.
        if (db::Table* t = grid.showsQuery() ? nullptr : grid.shownTable()) {
            try {
                if (t->isActive())
                    t->cancelRange();
            } catch (const db::DbError&) {
                // The range stays; the filter applies within it.
            }
        }
        break;
    case search::SqlEditorMode::Command: e.SetCommandMode(); break;
    }
    e.OpenKind(tag);
    e.show();
    e.raise();
    e.activateWindow();
}

void MenQueryChangeClick(TFormA& main) {
    // Tag 10 reopens the editor for the last query; its text is loaded afterwards, so that
    // OpenKind cannot replace it. The editor is tested because EditAbfrage returns early without a
    // database or grid, perhaps before one was ever made.
    EditAbfrage(main, 10);
    if (TFEditor* editor = main.menuWindows.sqlEditor)
        editor->LoadQueryText();
}

void MenFilterChangeClick(TFormA& main) {
    EditAbfrage(main, 20);
    if (TFEditor* editor = main.menuWindows.sqlEditor)
        editor->LoadFilterText();
}

// Puts the result of Query1 back into the grid. It needs an active SELECT; after any other
// statement, or none, the user gets a message and the answer is false.
bool letzteAbfrage1Click(TFormA& main) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    db::Query* q = main.database().Query1;
    if (!q || !main.Grid || !q->isActive() || q->statementKind() != db::SqlStatementKind::Select) {
        ui::interaction().showMessage(2, QStringLiteral("Kein Abfrageergebnis vorhanden"));
        return false;
    }
    if (main.Grid->SeqBtn)
        main.Grid->SeqBtn->hide();
    main.Grid->ShowQueryResult(true);
    // The status is read after ShowQueryResult, which fetches the rows it reports on.
    main.setStatusPanel(1, main.Grid->QueryResultStatus());
    // The slot is read directly instead of through Editor(), so no editor is made just for a
    // label; without one the label is empty.
    const TFEditor* editor = main.menuWindows.sqlEditor;
    main.Grid->GridLabel->setText(editor ? editor->LastQueryName : QString());
    if (QAction* a = main.menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(true);
    return true;
}

}  // namespace querylink

namespace querylink {

// Gives the window of predefined lists, or null when there is no main window or the list window is
// closed. WizardWindow below does the same for the search wizard.
TFList* ListWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.predefinedLists.data() : nullptr;
}

void Listen1Click(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    QPointer<TFList>& listWindow = main.menuWindows.predefinedLists;
    if (!listWindow) {
        listWindow = new TFList(&main);
        listWindow->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        listWindow->hooks.tablesIdle = [m] { return m->CheckTablesIdle(); };
        listWindow->hooks.showLastResult = [m](const QString& title) {
            // The title goes into the editor's LastQueryName first, because letzteAbfrage1Click
            // takes the grid label from there. Editor() makes the editor if need be, so the title
            // has a place.
            TFEditor& e = Editor(*m);
            e.LastQueryName = title;
            letzteAbfrage1Click(*m);
        };
        listWindow->hooks.report = [m]() -> reports::ReportOutput* { return &m->Report(); };
        listWindow->hooks.programDir = [] { return Program().ProgramDir; };
        listWindow->hooks.tempDir = [] { return familydb::processTempDir(); };
        listWindow->hooks.todayText = [] { return TodayText(); };
    }
    listWindow->setDatabase(&main.database());
    listWindow->FormActivate();
}

}  // namespace querylink

namespace querylink {

TFSuch* WizardWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.searchWizard.data() : nullptr;
}

void SuchExperte1Click(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle())
        return;
    QPointer<TFSuch>& wizard = main.menuWindows.searchWizard;
    if (!wizard) {
        wizard = new TFSuch(&main);
        wizard->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        wizard->hooks.tablesIdle = [m] { return m->CheckTablesIdle(); };
        wizard->hooks.showResultTable = [m](const QString& path) { ShowResultTable(*m, path); };
        wizard->hooks.closeResultTable = [m] {
            if (m->Grid && !m->Grid->ExternalTablePath.isEmpty())
                m->Grid->CloseExternalTable();
        };
        wizard->hooks.openEditor = [m](const QString& sql) {
            TFEditor& e = Editor(*m);
            e.InputHelpOff();
            e.SetQueryMode();
            // The statement is expected with CR LF line ends: "SELECT PN\r\nFROM A" becomes two
            // editor lines, while a lone LF would not split it.
            e.setLines(sql.split(QStringLiteral("\r\n")));
            e.Rebuild->setChecked(true);
            e.show();
            e.raise();
        };
        // A table file the lookup window or the reload-list window has open.
        const auto openPath = [](db::Table* t) {
            // The folder comes from the table's database name, so "C:/Daten" and "Orte.db" give
            // "C:/Daten/Orte.db". The path is made absolute so that it can be compared with
            // others; a null or closed table gives an empty text.
            return t && t->isActive() ? QFileInfo(QDir(t->databaseName()).filePath(t->tableName())).absoluteFilePath()
                                      : QString();
        };
        wizard->hooks.lookupWindowTable = [openPath] {
            TFNach* w = programWindows().FNach;
            return w ? openPath(w->NachTab) : QString();
        };
        wizard->hooks.reloadWindowTable = [openPath] {
            TFNLad* w = programWindows().FNLad;
            return w ? openPath(w->NLadTab) : QString();
        };
        wizard->hooks.tablesChanged = [m] {
            // Tables that are missing or closed are passed over. The person is displayed again
            // only after the refresh, so that the main window shows the changed rows.
            FamilyDatabase& db = m->database();
            for (db::Table* t : {db.ATab, db.ETab, db.LTab, db.MedTab, db.VbTab, db.KekTab})
                if (t && t->isActive())
                    t->refresh();
            m->DisplayPerson();
        };
    }
    wizard->setDatabase(&main.database());
    wizard->StartWizard();
}

}  // namespace querylink
