/*
 * Opens a report of its own kind and fills it through two callbacks, names first and places
 * second, between StartList and FinishList. A busy table check or a report that did not open under
 * this kind ends the item as stopped before the generator starts.
 */
#include "lists/descriptionslist.h"

#include "familydb/familydatabase.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"

#include <QDir>

namespace lists {

ItemResult RunDescriptionsItem(ListRun& run) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle())
        return ItemResult::Stopped;
    QString title = QDir(run.db.state().DatabaseDir).dirName();
    if (title.isEmpty())
        title = QStringLiteral("Beschreibungen");
    report.OpenReportFile(title, ReportKindDescriptions);
    // The kind read back is the proof that the report opened; without it the sections would go
    // into whatever report is open.
    if (report.OpenReportKind() != ReportKindDescriptions)
        return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Liste der Beschreibungen"), [&] {
        const int start = report.StartList(QStringLiteral("Beschreibungen"), false, true);
        const bool names = report.closing.allNameDescriptions && report.closing.allNameDescriptions();
        const bool places = report.options().checked(reports::options::mOBeschr);
        if (!names && !places)
            report.writeLine(QStringLiteral("Beschreibungen: Es waren keine Optionen gesetzt!\\par "));
        if (places && report.closing.allPlaceDescriptions) {
            // The place section counts as a continued appendix only when the name section was
            // written before it.
            report.AppendixStarted = names;
            report.closing.allPlaceDescriptions();
        }
        report.FinishList(start, true, false);
        return true;
    });
}

}  // namespace lists
