#pragma once
// The frame of an analysis report written into the open report file: on entry it switches
// the source options to the report's own choice, resets the report's registers and freezes
// the window through its hooks; on leaving - by the normal end, an early return or an
// exception - it closes the file when the report is a document of its own, puts the source
// options back and shows the person of the start again. A guard, so that no path of a
// report leaves the settings changed.

#include "reports/output/preview.h"

#include <QString>

#include <functional>
#include <optional>

namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }

namespace charts {

class AnalysisReportFrame {
public:
    // What the main window lends the frame; every hook may be empty (a headless run).
    struct Hooks {
        std::function<void(bool visible, bool enabled)> closeButton;  // "AusgabeDatei schließen"
        std::function<void(const QString&)> status;                   // third status panel
        std::function<void(bool frozen)> freezeDisplays;
        std::function<void(int pn)> showPerson;
        std::function<void()> beep;
        std::function<void()> outputFileHint;
    };

    // BeginAnalysisReport: name for the status text, sources on or off for the report, and
    // whether the report is a file of its own (closed at the end, close button hidden).
    AnalysisReportFrame(familydb::FamilyDatabase& db, reports::ReportOutput& report, const QString& name,
                        bool withSources, bool closeFile, Hooks hooks = {});
    // EndAnalysisReport.
    ~AnalysisReportFrame();
    AnalysisReportFrame(const AnalysisReportFrame&) = delete;
    AnalysisReportFrame& operator=(const AnalysisReportFrame&) = delete;

    int startPerson() const { return pn_; }

private:
    familydb::FamilyDatabase& db_;
    reports::ReportOutput& report_;
    bool closeFile_;
    Hooks hooks_;
    int pn_ = 0;
    std::optional<reports::ReportOptionOverrides> overrides_;
};

}  // namespace charts
