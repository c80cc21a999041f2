#include "reports/output/preview.h"

#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/entries/marriageoptions.h"
#include "reports/lists/kekuleworktable.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcenotes.h"

#include <QScopeGuard>

namespace reports {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;

bool PreviewPersonText(familydb::FamilyDatabase& db, ReportOutput& report, QString& text) {
    text.clear();
    if (report.tablesIdle && !report.tablesIdle()) return false;
    const int pn = db.state().CurrentPN;

    // No index fields, no hyperlinks, source notes in the text: for this run only.
    ReportOptionOverrides overrides(report.options());
    for (const QString& id : {opt::mNamen, opt::mOrte, opt::mBerufe, opt::mBmk}) overrides.set(id, false);
    overrides.set(opt::QuGrp, 0);
    report.styles.pictureCounter = 0;
    report.styles.htmlMode = -1;
    const bool mainTable = report.UseMainKekuleTable;
    report.UseMainKekuleTable = true;
    const QString indexKey = report.CurrentIndexKey;
    auto restoreReport = qScopeGuard([&] {
        report.UseMainKekuleTable = mainTable;
        report.CurrentIndexKey = indexKey;
    });

    KekuleWorkTable kekule(db);
    kekule.CreateKekuleWorkTable();
    familydb::FrozenDisplaysGuard frozen(db);
    ListWorkTables lists(db);
    auto dropWork = qScopeGuard([&] { lists.dropWorkTable(); });
    auto back = qScopeGuard([&] { db.GoToPN(pn); });
    lists.openWorkTable();

    const double k = db.PNToKek(pn);
    phrases::PhraseContext c(db, report.options(), &report);
    c.numberTable = kekule.table();
    c.workTable = lists.workTable();
    // The entry prints what a list prints: source notes (in the text), media, biographies
    // and the last-change line all come from the notes service. Its note table is the
    // run's own and goes with it.
    sources::SourceNotes notes(db, report.options());
    notes.report = &report;
    notes.styles = &report.styles;
    notes.outputDir = report.OutputDir;
    c.notes = &notes;
    QString rtf;
    switch (c.number(mopt::LayoutGrp)) {
    case 1: rtf = entries::AncestorEntryChildLines(c, pn, true, phrases::listkind::AncestorList, k, 1); break;
    case 2: rtf = entries::AncestorEntryShort(c, pn, k, 1); break;
    default: rtf = entries::AncestorEntry(c, pn, true, phrases::listkind::AncestorList, k, 1); break;
    }
    c.notes = nullptr;
    c.workTable = nullptr;
    c.numberTable = nullptr;
    text = PreviewPlainText(rtf);
    return true;
}

}  // namespace reports
