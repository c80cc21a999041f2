/*
 * Runs the menu items for lists drawn from a chosen person table, for the source register of a
 * person's ancestors and for the legend. Each checks what it can before it opens a report,
 * confirms by the report kind that it is open, and passes the writing to RunListGenerator as a
 * lambda. Guards inside the lambdas close the document or drop the work tables, whether the writer
 * returns or throws.
 */
#include "lists/tableitems.h"

#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/alphalist.h"
#include "lists/itemprotocol.h"
#include "lists/kekulewalk.h"
#include "lists/legend.h"
#include "lists/listoptions.h"
#include "lists/sourceappendix.h"
#include "lists/tablelists.h"
#include "lists/worktables.h"
#include "reports/lists/listappendices.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <exception>
#include <stdexcept>
#include <memory>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;

namespace {

// The chosen person table, opened read-only; null (and the warning shown) when its first
// row has no readable person number.
std::unique_ptr<db::Table> openPersonTable(ListRun& run, const QString& path) {
    // The table is opened and tried out in one block, so a failed open, an empty table, a missing
    // number field and an unreadable number all end in the same warning. The number read at the
    // end is thrown away; what matters is whether reading it raises an exception.
    auto t = std::make_unique<db::Table>();
    const QFileInfo info(path);
    t->setDatabaseName(info.absolutePath());
    t->setTableName(info.fileName());
    try {
        t->setReadOnly(true);
        t->open();
        t->first();
        if (t->eof() || !t->findField(f::PN).isValid()) throw std::runtime_error("PN");
        t->fieldByName(f::PN).asInteger();
    } catch (const std::exception&) {
        run.ui.showMessage(2, QStringLiteral("Tabelle nicht geeignet!"));
        return nullptr;
    }
    return t;
}

}  // namespace

ItemResult RunTableListItem(ListRun& run, int kind) {
    reports::ReportOutput& report = run.report;
    // tablesIdle is an optional callback; when none is set, the tables count as idle.
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    const QString path = ChooseListTable(run);
    if (path.isEmpty()) return ItemResult::Stopped;
    // The title: the file's name up to its first ".".
    const QString title = QFileInfo(path).fileName().section(u'.', 0, 0);
    // Opened before the report, so an unsuitable table leaves no report behind. The pointer lives
    // outside the lambda and keeps the table open until the run is over.
    std::unique_ptr<db::Table> persons = openPersonTable(run, path);
    if (!persons) return ItemResult::Stopped;
    if (kind == ReportKindOneLineText) report.OpenTextOutputFile(title, kind);
    else report.OpenReportFile(title, kind);
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    const QString name = kind == ReportKindTableSources ? QStringLiteral("Das Quellenverzeichnis")
                                                        : QStringLiteral("Die Liste");
    return RunListGenerator(run, name, [&] {
        // The guard runs on both ways out and tells them apart by the exceptions in flight: none
        // means the list was written and is shown.
        auto close = qScopeGuard([&] {
            // Shown when written; a run that ended early is closed without showing it.
            if (report.isOpen()) report.CloseReportFile(std::uncaught_exceptions() == 0);
        });
        if (kind == ReportKindTableSources) {
            WriteSourceRegister(run, *persons, TableListPortrait, QStringLiteral("Quellenverzeichnis nach Tabelle: ") + title);
        } else if (kind == ReportKindOneLineText) {
            WriteOneLineCsv(run, *persons, title);
        } else {
            WriteOneLineList(run, *persons, QStringLiteral("Personen-Liste: ") + title,
                             kind == ReportKindOneLinePortrait ? TableListPortrait : 0);
        }
        return true;
    });
}

ItemResult RunAncestorSourcesItem(ListRun& run, int pn, double k) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    // A person without Kekule number counts as 1, so the ancestors get the numbers 2, 3, 4 and so
    // on.
    const double start = k >= 1 ? k : 1;
    const int generations = report.options().number(opt::GenCtr);
    {
        // This walk serves the budget check alone and gets no work tables. Its block ends before
        // the report opens, so a refusal leaves nothing to undo.
        ListRunTables none(run.db, nullptr);
        KekuleWalk walk(run.db, none, run.ui);
        if (!walk.CheckBudget(generations, start)) return ItemResult::Stopped;
    }
    report.OpenReportFile(CurrentPersonTitle(run.db, pn), ReportKindAncestorSources);
    if (report.OpenReportKind() != ReportKindAncestorSources) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Das Quellenverzeichnis"), [&] {
        ListRunTables tables(run.db, &run.appendices.work());
        // The guard swallows exceptions because it may run while another one is on its way; a
        // second one leaving a destructor would end the program.
        auto drop = qScopeGuard([&] {
            try {
                tables.dropRunTables();
            } catch (const std::exception&) {
            }
        });
        {
            // Displays are frozen just while the ancestors are gathered; the block ends before the
            // register is written.
            familydb::FrozenDisplaysGuard frozen(run.db);
            KekuleWalk walk(run.db, tables, run.ui, &run.control);
            walk.BuildKekuleWorkTable(pn, generations, start);
        }
        // The table has to be built before it is opened here, and the register then reads its
        // persons from it. A null table is turned into an error instead of being passed on.
        tables.OpenKekuleWorkTable();
        db::Table* ktab = tables.KTab();
        if (!ktab) throw std::runtime_error("Die Kekule-Arbeitstabelle ist nicht geöffnet.");
        WriteSourceRegister(run, *ktab, TableListPortrait, QStringLiteral("Quellenverzeichnis: Vorfahren"));
        return true;
    });
}

ItemResult RunLegendItem(ListRun& run, int kind) {
    reports::ReportOutput& report = run.report;
    report.OpenReportFile(kind == ReportKindFamilyBookLegend ? QStringLiteral("Legende Familienbuch")
                                                              : QStringLiteral("Legende"),
                          kind);
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Legende"), [&] {
        // Declared before the phrase context, so the context is gone by the time the document is
        // closed.
        auto close = qScopeGuard([&] {
            // The legend ends its document itself: no registers, no appendices.
            if (report.isOpen()) report.CloseAppendixFile(std::uncaught_exceptions() == 0, report.OutputFileName());
        });
        reports::phrases::PhraseContext c(run.db, report.options(), &report);
        WriteLegend(c);
        return true;
    });
}

}  // namespace lists
