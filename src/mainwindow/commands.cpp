/*
 * Runs the menu commands that work on the whole database: packing, indexing, replacing or deleting
 * persons, renumbering, and changing table structure. Most handlers test their preconditions first
 * and then pass the service as a lambda to guarded(), which turns an exception into a dialog and
 * redraws the current person. Where the windows' own tables are in the way, the lambda begins with
 * a WindowTablesReleased object, so these tables are open again before the error dialog or the
 * redraw. Answers that must outlast one click, such as Person1 and the last delete list, are kept
 * in form.remembered.
 */
#include "mainwindow/commands.h"
#include "familydb/paths.h"
#include "reports/output/reportoutput.h"

#include "common/textroutines.h"
#include "familydb/bulkservices.h"
#include "familydb/dberrorreport.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/tablemaintenance.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "mainwindow/fieldlengthwindow.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tableinfowindow.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QLocale>

namespace commands {

namespace f = familydb::fields;
namespace tables = familydb::tables;

namespace {

// The tables the lookup and places windows hold open: they are closed for a service that
// changes or replaces their files and opened again afterwards.
class WindowTablesReleased {
public:
    // Only tables that are open at this moment are closed and remembered, so one that was already
    // closed stays closed afterwards.
    explicit WindowTablesReleased(TFormA& form) {
        ProgramWindows& w = programWindows();
        // A window that does not exist yet contributes a null pointer, which the test in the loop
        // skips.
        for (db::Table* t : {form.ExtTab, w.FOrt ? w.FOrt->OrtTab : nullptr, w.FNach ? w.FNach->NachTab : nullptr,
                             w.FFOrt ? w.FFOrt->FOrtTab : nullptr, w.FNLad ? w.FNLad->NLadTab : nullptr}) {
            if (t && t->isActive()) {
                t->close();
                closed_.append(t);
            }
        }
    }
    // Runs at the end of the scope, also while an exception leaves it, so a failed service still
    // gets its tables reopened.
    ~WindowTablesReleased() {
        for (db::Table* t : closed_) {
            if (t->isActive())
                continue;  // opened again by whoever reopened the database
            // Each table has its own try: an exception must not leave a destructor, and one table
            // that fails to open must not keep the rest closed.
            try {
                t->open();
            } catch (const std::exception& e) {
                familydb::showDbError(e);
            }
        }
    }
    // A copy would reopen the tables at its own end, while the original still needs them closed.
    WindowTablesReleased(const WindowTablesReleased&) = delete;
    WindowTablesReleased& operator=(const WindowTablesReleased&) = delete;

private:
    // Borrowed pointers: the tables must outlive this object, which never deletes them.
    QList<db::Table*> closed_;
};

// Does nothing while the database is closed, because some services can also be run in that state.
void showAgain(TFormA& form) {
    FamilyDatabase& db = form.database();
    if (db.isDatabaseOpen())
        form.DisplayEltern(db.state().CurrentPN);
}

// Runs a service; an engine error reaches the user through the error dialog.
template <typename F>
void guarded(TFormA& form, F&& run) {
    // Objects created inside run() are destroyed before the handler is entered, so released tables
    // are open again when the dialog appears.
    try {
        run();
    } catch (const std::exception& e) {
        familydb::showDbError(e);
    }
    // Reached after success and after a reported error alike, since a service that stopped halfway
    // may already have changed what is on display. Callers that need to know the outcome must
    // record it inside their lambda.
    showAgain(form);
}

}  // namespace

void PackTablesClick(TFormA& form, int tag) {
    // Only the main tables need an open database; tags 2 and 3 also run with it closed.
    if ((tag == 1 && !form.database().isDatabaseOpen()) || !form.CheckTablesIdle())
        return;
    guarded(form, [&] {
        WindowTablesReleased released(form);
        if (tag == 1)
            familydb::PackMainTables(form.database());
        else if (tag == 2)
            familydb::PackLookupTables(form.database());
        else
            familydb::PackReloadTables(form.database());
    });
}

void RegenerateIndexesClick(TFormA& form, int tag) {
    if (!form.database().isDatabaseOpen() || !form.CheckTablesIdle())
        return;
    guarded(form, [&] {
        WindowTablesReleased released(form);
        // The display is cleared before the indexes are rebuilt; guarded() fills it again
        // afterwards.
        form.InitDisplay();
        familydb::RegenerateIndexes(form.database(), tag);
    });
}

int RememberedPerson1(const TFormA& form) { return form.remembered.replace.person1PN; }

void Person1merken1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    // RememberPerson1 is given no person number, so the database must first stand on the current
    // person; if that record cannot be reached, the earlier Person1 is kept.
    if (!db.isDatabaseOpen() || !db.GoToPN(db.state().CurrentPN))
        return;
    familydb::ReplaceState& replace = form.remembered.replace;
    familydb::RememberPerson1(db, replace);
    ui::interaction().showMessage(0, QStringLiteral("Person1 gemerkt:\r\n") + replace.person1Line);
}

void Personersetzen1Click(TFormA& form, int tag, const QString& caption) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen())
        return;
    familydb::ReplaceState& replace = form.remembered.replace;
    if (replace.person1PN <= 0) {
        ui::interaction().showMessage(2, QStringLiteral("Bitte zuerst \"1.) Person1 merken\" wählen"));
        return;
    }
    // One confirmation covers several steps as long as Person2 stays the same. If 12 was confirmed
    // to be replaced by 30, the next step with 30 on display starts at once, but after moving to
    // 31 the question is asked again.
    if (!replace.confirmed || replace.person2PN != db.state().CurrentPN) {
        replace.confirmed = familydb::ConfirmReplacePerson(db, replace, db.state().CurrentPN);
        if (!replace.confirmed) {
            showAgain(form);
            return;
        }
    }
    // The menu item is disabled during the replacement so that it cannot be started a second time.
    QAction* item = form.menuItem(QStringLiteral("Personersetzen1"));
    if (item)
        item->setEnabled(false);
    // guarded() swallows the exception, so this flag, set only after ReplacePerson has returned,
    // is what keeps the completion message from following an error.
    bool ok = false;
    guarded(form, [&] {
        familydb::ReplacePerson(db, replace, tag);
        ok = true;
    });
    if (item)
        item->setEnabled(true);
    if (ok)
        ui::interaction().showMessage(1, QStringLiteral("Person ersetzen ") + QStringLiteral(" ") + caption +
                                             QStringLiteral("\r\n") + QStringLiteral("      fertig"));
}

void OrteNeuFokoIdClick(TFormA& form) {
    guarded(form, [&] {
        WindowTablesReleased released(form);
        familydb::ExtendPlacesTable(form.database());
    });
}

void OrtedbRueckgaengigClick(TFormA& form) {
    guarded(form, [&] {
        WindowTablesReleased released(form);
        familydb::ShrinkPlacesTable(form.database());
    });
}

void ZweiteDatumsfelderhinzufgen1Click(TFormA& form) {
    guarded(form, [&] { familydb::AddSecondDateFields(form.database()); });
    // Evaluated after failure too: the item stays visible as long as the open table still lacks
    // the field, so the user can try again.
    if (QAction* a = form.menuItem(QStringLiteral("ZweiteDatumsfelderhinzufgen1")))
        a->setVisible(form.ATab->isActive() && !form.ATab->hasField(f::GebDat2));
}

void RufnamenCodierunginvertieren1Click(TFormA& form) {
    if (!form.CheckTablesIdle())
        return;
    guarded(form, [&] { familydb::InvertCallNames(form.database()); });
}

namespace {

// Copies the family tables into a new folder "Sicherung_<date time>" of the database
// folder; false (reported) when a table could not be copied.
bool backupFamilyTables(FamilyDatabase& db) {
    // The closing slash lets file names be appended directly. The name is exact to the second, and
    // mkpath also accepts a folder that already exists.
    const QString folder = db.state().DatabaseDir + QStringLiteral("Sicherung_") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('/');
    if (!QDir().mkpath(folder)) {
        ui::interaction().showMessage(3, QStringLiteral("Ordner ") + folder + QStringLiteral(" kann nicht angelegt werden!"));
        return false;
    }
    try {
        for (const QString& n : {tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien, tables::Verbund,
                                 tables::Paten, db.state().KekTableName}) {
            const QString source = db::findFileNoCase(db.state().DatabaseDir, n);
            // A table that does not exist is passed over and does not count as a failure. The copy
            // takes its name from the file found, not from the constant.
            if (QFileInfo::exists(source))
                db::copyTable(source, folder + QFileInfo(source).fileName());
        }
    } catch (const std::exception& e) {
        // Tables copied before the error stay in the new folder; the false result makes the caller
        // stop before it deletes anything.
        familydb::showDbError(e);
        return false;
    }
    ui::interaction().showMessage(1, QStringLiteral("Sicherung der Haupttabellen in\r\n\r\n") + folder);
    return true;
}

}  // namespace

void Personenblocklschen1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen() || !form.CheckTablesIdle())
        return;
    ui::Interaction& user = ui::interaction();
    if (db.options().checked(familydb::options::MusikBox))
        user.beep();
    // Answering no skips the backup and goes on to the deletion; answering yes goes on only if the
    // backup succeeded.
    if (user.askYesNo(QStringLiteral("Sie wollen Personen aus Ihrem Datenbestand löschen!\r\n"
                                     "Sie sollten auf jeden Fall vorher eine Sicherung Ihres Bestandes durchführen!\r\n"
                                     "Soll die Sicherung durchgeführt werden?"),
                      ui::QuestionKind::Warning) &&
        !backupFamilyTables(db))
        return;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Löschtabelle auswählen");
    QString& lastList = form.remembered.deleteListPath;
    // Starts in the folder of the last list used, or in the database folder the first time.
    choice.folder = lastList.isEmpty() ? db.state().DatabaseDir : QFileInfo(lastList).absolutePath();
    choice.proposedName = QStringLiteral("Import1.db");
    choice.filters = {QStringLiteral("Tabellen (*.db)"), QStringLiteral("Alle Dateien (*)")};
    choice.defaultSuffix = QStringLiteral("db");
    const QString path = user.chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    // Stored before the deletion runs, so the choice is remembered even if the service fails.
    lastList = path;
    guarded(form, [&] { familydb::DeletePersonBlock(db, path); });
}

void Ehennummerieren1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen() || !form.CheckTablesIdle())
        return;
    guarded(form, [&] {
        db::Query q;
        q.setDatabaseName(db.state().DatabaseDir);
        // The lowest person number is handed to RenumberMarriages as its starting person; without
        // a result row it is 0.
        q.setSql(QStringLiteral("SELECT MIN(PN) AS P FROM \"") + tables::Ahnen + QStringLiteral("\""));
        q.open();
        const int first = q.eof() ? 0 : q.asInteger(QStringLiteral("P"));
        // Closed before the renumbering starts, so the query no longer has the person table open.
        q.close();
        familydb::RenumberMarriages(db, first);
        form.setStatusPanel(2, QString());
        // Being inside the lambda, this message is skipped when the service throws, and it appears
        // before the person is redrawn.
        ui::interaction().showMessage(1, QStringLiteral("Ehennummerierung abgeschlossen"));
    });
}

void NamenSchreibwClick(TFormA& form, int tag) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen() || !form.CheckTablesIdle())
        return;
    guarded(form, [&] {
        familydb::ChangeNameCase(db, tag, Program().SmallLetterWords);
        ui::interaction().showMessage(1, QStringLiteral("Schreibweisen geändert"));
    });
}

void PNLcken1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen())
        return;
    // Stays empty when writing the file throws, which then also prevents the attempt to open it.
    QString path;
    guarded(form, [&] { path = familydb::WritePNGapFile(db); });
    // OpenFileExternally is a replaceable function that may be unset; the file is then written but
    // not opened.
    if (!path.isEmpty() && TFormA::OpenFileExternally)
        TFormA::OpenFileExternally(path);
}

void Letztenderung1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen())
        return;
    familydb::LastChange last;
    // guarded() is not used here because an error should simply end the command: nothing was
    // changed, so nothing needs redrawing.
    try {
        last = familydb::FindLastChange(db);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return;
    }
    // The current person changes only after the record was actually reached; otherwise the display
    // stays as it was.
    if (last.pn > 0 && db.GoToPN(last.pn)) {
        db.state().CurrentPN = last.pn;
        form.DisplayEltern(last.pn);
        ui::interaction().showMessage(0, QLocale().toString(last.stamp.date(), QLocale::ShortFormat) +
                                             QStringLiteral("  PN=") + QString::number(last.pn));
    } else {
        ui::interaction().showMessage(0, QStringLiteral("Kein Ergebnis!"));
    }
}

void SQLalsTabClick(TFormA& form) {
    FamilyDatabase& db = form.database();
    // Checked before the file dialog, and the dereference of Query1 at the end relies on it.
    if (!db.Query1 || db.Query1->sql().trimmed().isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Kein SQL-Ergebnis vorhanden"));
        return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle öffnen");
    choice.folder = db.state().DatabaseDir;
    choice.proposedName = QStringLiteral("SQLAbfrage1.db");
    choice.filters = {QStringLiteral("Tabellen (*.db)"), QStringLiteral("Alle Dateien (*)")};
    choice.defaultSuffix = QStringLiteral("db");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    familydb::SaveQueryAsTable(db, *db.Query1, path);
}

void Tabellen1Click(TFormA& form) {
    const QString path = form.database().state().DatabaseDir + tables::Ahnen;
    // The callback keeps a reference to the form, so the window must not outlive it.
    auto* window = new TFinfo(path, [&form](const QString& file) { form.AutoShowFile(file); }, &form);
    // Makes the widget a separate window although it is given the form as parent. It is set before
    // show() because Qt hides a visible widget when its window flags change.
    window->setWindowFlag(Qt::Window);
    window->show();
}

void Feldlngennderung1Click(TFormA& form) {
    if (!form.CheckTablesIdle())
        return;
    FamilyDatabase& db = form.database();
    const familydb::DatabaseState& s = db.state();
    QStringList paths;
    for (const QString& n : {tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien})
        paths << db::findFileNoCase(s.DatabaseDir, n);
    for (const QString& n : {tables::Orte, tables::FNamen, tables::VNamen, tables::Berufe, tables::TodesUrs,
                             tables::Abkuerz, tables::Quellen})
        paths << db::findFileNoCase(s.LookupDir, n);
    paths << db::findFileNoCase(s.PlaceReloadDir, tables::Terland);
    // The window is offered only files that exist, so a missing table simply does not appear in
    // it.
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const QString& p) { return !QFileInfo(p).isFile(); }),
                paths.end());
    // Copied by value, because s refers to the live state, which closing and reopening the
    // database can change.
    const int pn = s.CurrentPN;
    {
        // The database is opened again while the window tables are still closed: opening may
        // upgrade a lookup table whose fields changed, which renames its file.
        WindowTablesReleased released(form);
        // Must come after the tables were released: CloseDBank closes the same window tables, and
        // the guard would then find none open to remember.
        form.CloseDBank();
        {
            // The inner block destroys the window before the database is opened again.
            TFRestr window(paths, &form);
            ui::interaction().execDialog(window);
        }
        // A failed opening is reported here, and the guard then tries to reopen the tables it
        // closed itself. Those OpenDBank has already opened are left alone.
        try {
            form.OpenDBank();
        } catch (const std::exception& e) {
            familydb::showDbError(e);
        }
    }
    if (db.isDatabaseOpen())
        form.DisplayEltern(pn);
}

namespace {

QList<db::Table*> allTables(TFormA& form) {
    ProgramWindows& w = programWindows();
    QList<db::Table*> list = {form.ATab, form.ETab, form.LTab, form.MedTab, form.VbTab, form.KekTab,
                              form.CTab, form.CPTab, form.ExtTab};
    for (db::Table* t : {w.FOrt ? w.FOrt->OrtTab : nullptr, w.FNach ? w.FNach->NachTab : nullptr,
                         w.FFOrt ? w.FFOrt->FOrtTab : nullptr})
        list << t;
    // Windows not yet created leave null entries; removing them lets callers use each pointer
    // without a test.
    list.removeAll(nullptr);
    return list;
}

}  // namespace

void Blockadelsen1Click(TFormA& form) {
    FamilyDatabase& db = form.database();
    // Qt keeps override cursors on a stack, so one restore is not enough when several operations
    // each set one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    for (db::Table* t : {form.ATab, form.ETab, form.LTab, form.MedTab, form.VbTab, form.CTab, form.CPTab}) {
        // Woken as often as they were frozen; a bound keeps a broken count from looping.
        for (int i = 0; t && t->controlsDisabled() && i < 10000; ++i)
            t->enableControls();
    }
    db.setMovedWhileFrozen(false);
    // Busy states nest like the frozen displays, so they are left one at a time, under the same
    // bound.
    for (int i = 0; db.isBusy() && i < 10000; ++i)
        db.leaveBusy();
    form.setStatusPanel(2, QString());
    // Discards Person1 together with the confirmation, so a replacement has to begin again with
    // remembering a person.
    form.remembered.replace = familydb::ReplaceState();
    // An open report is closed (not shown); its close button goes with it.
    form.Report().CloseReportFile(false);
    if (form.FileCloseBtn)
        form.FileCloseBtn->hide();
    // Only an empty output folder gets the default; one the user has chosen is kept.
    if (db.state().Autogen.isEmpty())
        db.state().Autogen = familydb::defaultOutputDir();
    if (db.isDatabaseOpen()) {
        form.DisableAnzeigen();
        form.DisplayEltern(db.state().CurrentPN);
    }
}

void Filterzurcksetzen1Click(TFormA& form) {
    if (!form.CheckTablesIdle())
        return;
    for (db::Table* t : allTables(form)) {
        if (t->filtered())
            t->setFiltered(false);
    }
}

int TreeExplorerDepth(const QString& answer) {
    const int n = StrToIntOrZero(answer.trimmed());
    // Both limits are included: "7" stays 7, "60" becomes 53, and "abc" is read as 0 and becomes
    // 2.
    return std::clamp(n, 2, 53);
}

bool AskTreeExplorerDepth(int& depth) {
    // The dialog edits this text copy, so cancelling leaves the caller's depth untouched.
    QString value = QString::number(depth);
    if (!ui::interaction().inputText(QStringLiteral("Stammbaum-Explorer"),
                                     QStringLiteral("Geben Sie die gewünschte Generationen-Anzahl ein:"), value))
        return false;
    // The caller gets the limited value, which can differ from what was typed: 1 comes back as 2.
    depth = TreeExplorerDepth(value);
    return true;
}

}  // namespace commands
