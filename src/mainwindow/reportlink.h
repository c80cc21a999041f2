#pragma once
// The main window's side of the report output: the one ReportOutput the reports and lists
// write into, created and owned by the main window, with its seams pointed at the window
// (idle test, status bar, the button "AusgabeDatei schließen") and its written files opened
// through the safe opener; and the appendix writers of the closing run.

#include <QString>

#include <functional>

class TFormA;
namespace familydb { class FamilyDatabase; }
namespace lists { struct MapsAppendixSource; }

namespace reports {
class ListAppendices;
class ReportOutput;
}  // namespace reports

namespace reportlink {

// The list tables and appendices of the main window's report.
reports::ListAppendices& lists(TFormA& form);

// Hands a written report to the desktop through the safe opener. A file the opener refuses
// is shown as a warning; a desktop with no program for the file says so through `status`
// (the status line) without stopping the user, as after every report (a warning when no
// status line is given).
void OpenReportForUser(const QString& path, const std::function<void(const QString&)>& status = {});

// The main window's start: no report is open, the close button hidden and wired.
void reset(TFormA& form);
// Closes the open report (shown when automatic display is on); nothing when none is open.
void closeReport(TFormA& form);
// The maps of the maps appendix: the chosen map series, and the map the map window shows
// when it is open (else the one it would load).
lists::MapsAppendixSource mapsSource(familydb::FamilyDatabase& db);

}  // namespace reportlink
