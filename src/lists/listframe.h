#pragma once
// The frame every list shares: the question about hidden persons before a run, the title
// block a list begins with, and the register and index fields written at its head.

#include <QString>

namespace familydb { class OptionSource; }
namespace ui { class Interaction; }
namespace reports { class ReportOutput; }
namespace reports::phrases { class PhraseContext; }

namespace lists {

struct ListRun;

// The question before a run when "Personen unterdrücken" is on ("Personen ab Geburtsjahr
// 1900 werden nicht dargestellt. Weitermachen?"); true without a question when it is off.
bool ConfirmSuppressedPersons(const familydb::OptionSource& options, ui::Interaction& ui);

// The title block of a list into the open report: the centred title, the contents field,
// the chapters "Einführung" and "Personen" when chosen, the legend and the list's name as a
// second-level heading. Title and name are RTF whose data parts the caller has escaped (a
// person's name from the name builders); an empty name takes the title.
void WriteListTitlePage(reports::phrases::PhraseContext& c, const QString& title, const QString& name);

// Undoes what a list run that ended early has begun: the report is closed without its
// closing parts, the run's tables are released and the person shown before (shownPN, none
// when 0) is shown again. Never throws: the error that ended the run is the one reported.
void AbandonListRun(ListRun& run, int shownPN);

// The page break between the parts of a list (stems, appendices).
inline const QString ListPageBreak = QStringLiteral("\r\n\\par \\page\\pard");
// A part of a list on a new page under a centred second-level heading `title` (RTF).
QString ListPageHeading(const reports::ReportOutput& report, const QString& title);
// The start of a table row's first cell, and of a header row's (bold until the caller
// closes the group).
inline const QString ListTableRowStart = QStringLiteral("\\pard \\widctlpar \\intbl ");
inline const QString ListTableHeaderStart = QStringLiteral("\\pard \\sa60\\widctlpar \\intbl {\\b ");

}  // namespace lists
