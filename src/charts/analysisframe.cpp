/*
 * Ties the set-up and clean-up of an analysis report to one object's lifetime, so that the report
 * code in between needs no exit handling. The constructor notes the current person and overlays
 * the source options; the destructor closes a separate file and moves back to that person before
 * it drops the overlay. The hooks are tested before each call.
 */
#include "charts/analysisframe.h"

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/sourceoptions.h"

namespace charts {

AnalysisReportFrame::AnalysisReportFrame(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                                         const QString& name, bool withSources, bool closeFile, Hooks hooks)
    : db_(db), report_(report), closeFile_(closeFile), hooks_(std::move(hooks)) {
    overrides_.emplace(report.options());
    // With no current person pn_ stays 0, and the destructor then leaves the database position
    // alone.
    if (familydb::rows::usable(db_.ATab) && !db_.ATab->isEmpty())
        pn_ = familydb::rows::number(db_.ATab, familydb::fields::PN);
    overrides_->set(reports::options::mDOC, withSources);
    // The person's own source list is printed only when the report prints sources.
    if (!withSources) overrides_->set(reports::options::mQbdPers, false);
    report_.ClearRegisters();
    if (hooks_.freezeDisplays) hooks_.freezeDisplays(true);
    if (hooks_.closeButton) hooks_.closeButton(!closeFile, false);
    if (hooks_.status) hooks_.status(name + QStringLiteral(" wird erstellt"));
}

AnalysisReportFrame::~AnalysisReportFrame() {
    // A kind of 0 means there is no open report left to close.
    if (closeFile_ && report_.OpenReportKind() != 0) report_.CloseReportFile(true);
    if (hooks_.closeButton) hooks_.closeButton(!closeFile_, true);
    if (pn_ > 0) {
        db_.GoToPN(pn_);
        if (hooks_.showPerson) hooks_.showPerson(pn_);
    }
    // The overrides are put back here, before the status and the sound of the end.
    overrides_.reset();
    if (hooks_.status) hooks_.status(QString());
    if (hooks_.beep && report_.options().checked(familydb::options::MusikBox)) hooks_.beep();
    if (hooks_.outputFileHint) hooks_.outputFileHint();
}

}  // namespace charts
