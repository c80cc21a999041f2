/*
 * Takes a report-menu item from its checks to a result code and turns cancels and errors into
 * messages. RunAncestorListItem hands its writer to RunKekuleListItem, which makes the checks,
 * opens the report file and then passes the writer on to RunListGenerator. The order matters: a
 * check that fails must end the run before a report file exists.
 */
#include "lists/itemprotocol.h"

#include "common/showmessage.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"

#include <exception>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;

bool CheckKekuleNumber(familydb::FamilyDatabase& db, int shownPN, double k, ui::Interaction& ui) {
    // The lookup is made only for a number other than 0, so a person without number passes without
    // touching the database.
    if (k == 0 || db.KekToPN(k) == shownPN) return true;
    ui.showMessage(2, QStringLiteral("Ungültige Kekule-Nummer!"));
    return false;
}

QString CurrentPersonTitle(familydb::FamilyDatabase& db, int pn) {
    QString title;
    if (db.GoToPN(pn)) {
        title = familydb::rows::text(db.ATab, f::FName).trimmed();
        if (title.isEmpty()) title = familydb::rows::text(db.ATab, f::VName).trimmed();
    }
    // This also catches a title that has characters but leaves no file stem; person 12 then
    // becomes "Person12".
    if (reports::TitleToFileStem(title).isEmpty()) title = QStringLiteral("Person") + QString::number(pn);
    return title;
}

ItemResult RunListGenerator(ListRun& run, const QString& listName, const std::function<bool()>& write) {
    try {
        // The displays stay frozen from the first entry to the closed file: a window showing
        // the database follows no cursor the writers move, and moves none they read.
        familydb::FrozenDisplaysGuard frozen(run.db);
        return write() ? ItemResult::Written : ItemResult::Stopped;
    } catch (const RunCancelled&) {
        // RunCancelled has no base class, so the std::exception handler below would not catch it.
        // The freeze guard is already gone when this message shows.
        run.ui.showMessage(1, listName + QStringLiteral(" wurde abgebrochen."));
        return ItemResult::Cancelled;
    } catch (const std::exception& e) {
        run.ui.showMessage(3, listName + QStringLiteral(" konnte nicht erstellt werden:\r\n\r\n") +
                                  QString::fromLocal8Bit(e.what()));
        return ItemResult::Failed;
    }
}

ItemResult RunKekuleListItem(ListRun& run, int pn, double k, int reportKind, const std::function<bool()>& write,
                             const QString& listName) {
    reports::ReportOutput& report = run.report;
    // An unset tablesIdle counts as idle.
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!CheckKekuleNumber(run.db, pn, k, run.ui)) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    {
        // The budget is checked before a file is opened, so a refused run leaves none.
        ListRunTables none(run.db, nullptr);
        KekuleWalk walk(run.db, none, run.ui);
        // A person without number has k = 0, which the budget check would refuse, so the count
        // starts from 1.
        if (!walk.CheckBudget(report.options().number(opt::GenCtr), k >= 1 ? k : 1)) return ItemResult::Stopped;
    }
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), reportKind);
    // Opening reports no result here, so the kind now open decides; with another kind the writer
    // never runs.
    if (report.OpenReportKind() != reportKind) return ItemResult::Stopped;
    return RunListGenerator(run, listName, write);
}

QString ChooseListTable(ListRun& run) {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Listen-Tabelle definieren");
    choice.folder = run.db.state().DatabaseDir;
    choice.proposedName = QStringLiteral("Abfrage1.db");
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    return run.ui.chooseOpenFile(choice);
}

ItemResult RunAncestorListItem(ListRun& run, int pn, double k) {
    return RunKekuleListItem(run, pn, k, ReportKindAncestorList, [&] {
        AncestorList list(run);
        return list.WriteAncestorList(pn, k);
    });
}

}  // namespace lists
