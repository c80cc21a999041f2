/*
 * Turns report-menu clicks into descendant stem lists and into a table of multiple ancestors shown
 * in the main window's grid. The stem lists pass straight through RunListFromWindow with templates
 * held by the settings dialog. The ancestor table is first built in a file of its own, then takes
 * the place of the former one and is opened in the grid. A build that throws or ends with a
 * negative row count stops before the former table is touched.
 */
#include "mainwindow/reportmenuwindows.h"

#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "familydb/dboptions.h"
#include "lists/descendantstemmenu.h"
#include "lists/itemprotocol.h"
#include "lists/multipleancestortable.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include <exception>
#include <optional>

void DescendantStemsClick(TFormA& main, int layout, bool fromTable) {
    // The templates belong to the settings dialog, so without them there is nothing to run. The
    // table variant needs the auto templates as well, which is tested before the window is locked
    // for a run.
    if (!main.settingsDialog() || !main.settingsDialog()->listTemplates()) return;
    settings::ListTemplates& templates = *main.settingsDialog()->listTemplates();
    settings::AutoTemplates* autos = main.settingsDialog()->autoTemplates();
    if (fromTable && !autos) return;
    RunListFromWindow(main, [&](lists::ListRun& run, int, double) {
        if (fromTable)
            lists::RunDescendantStemsFromTableMenuItem(run, layout, templates, *autos);
        else
            lists::RunDescendantStemTemplateMenuItem(run, layout, templates);
    });
}

void MultipleAncestorsClick(TFormA& main, bool proband, int kind) {
    FamilyDatabase& db = main.database();
    if (!db.isDatabaseOpen() || !main.Grid || !main.CheckTablesIdle()) return;
    const int pn = db.state().CurrentPN;
    if (proband && pn <= 0) return;
    const QString path = QDir(db.state().DatabaseDir).filePath(QStringLiteral("_Mehrfachahnen.db"));
    GridArea& grid = *main.Grid;
    // The proband's table asks first and then runs as a list, with its own progress.
    std::optional<familydb::WaitCursorGuard> wait;
    if (!proband) wait.emplace();
    main.setStatusPanel(2, QStringLiteral("Mehrfachahnen werden zusammengestellt"));
    // Runs on every way out from here, so panel 2 is cleared and the optional beep sounds after a
    // failure as well as after a success.
    auto finish = qScopeGuard([&] {
        main.setStatusPanel(2, QString());
        if (grid.SeqBtn) grid.SeqBtn->hide();
        if (db.isDatabaseOpen() && db.options().checked(familydb::options::MusikBox)) ui::interaction().beep();
    });
    // The table is made beside the one the grid may still show from an earlier call, which
    // it replaces only once it is complete.
    const QString fresh = QDir(db.state().DatabaseDir).filePath(QStringLiteral("_Mehrfachahnen-neu.db"));
    // SQLite keeps its log and journal beside the database under these suffixes. They have to go
    // with the main file, or a leftover could be applied to a new database of the same name.
    const auto removeTable = [](const QString& file) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QString::fromLatin1(suffix));
    };
    auto dropFresh = qScopeGuard([&] { removeTable(fresh); });
    // Stays -1 if the build never assigns a count. A count of 0 is a valid result and goes on to
    // show an empty table.
    int rows = -1;
    try {
        if (proband) {
            RunListFromWindow(main, [&](lists::ListRun& run, int shown, double) {
                rows = lists::WriteProbandMultipleAncestorTable(run, shown, kind, fresh);
            });
        } else {
            rows = lists::WriteMultipleAncestorTable(db, db.KekTab ? db.KekTab->tableName() : QStringLiteral("Kekule.db"),
                                                     kind, fresh);
        }
    } catch (const std::exception& e) {
        ui::interaction().showMessage(3, QStringLiteral("Die Mehrfachahnen konnten nicht zusammengestellt werden:\r\n\r\n") +
                                             QString::fromLocal8Bit(e.what()));
        return;
    }
    if (rows < 0) return;
    // The grid has to release the file before it is deleted and replaced. QFileInfo compares the
    // files meant, so two spellings of one path still match.
    if (!grid.ExternalTablePath.isEmpty() && QFileInfo(grid.ExternalTablePath) == QFileInfo(path))
        grid.CloseExternalTable();
    removeTable(path);
    // QFile::rename does not overwrite an existing file, which is why the old table is removed
    // first.
    if (!QFile::rename(fresh, path)) {
        ui::interaction().showMessage(2, QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht geschrieben werden"));
        return;
    }
    QString why;
    if (!grid.OpenExternalTable(path, &why)) {
        ui::interaction().showMessage(2, why);
        return;
    }
    grid.GridLabel->setText(kind == 2 ? QStringLiteral(" Mehrfach-Spitzen-Ahnen-Liste") : QStringLiteral(" Mehrfachahnen-Liste"));
    // The person shown again after the proband's walk must not count over the rows.
    main.CancelPendingRecordCounter();
    main.setStatusPanel(1, QString::number(rows) + QStringLiteral(" Mehrfachahnen"));
    if (grid.MemoBtn) grid.MemoBtn->hide();
    if (QAction* follow = main.menuItem(QStringLiteral("Nachlauf1"))) follow->setEnabled(true);
}
