#pragma once
// The frame every list shares: the question about hidden persons before a run, the title
// block a list begins with, and the register and index fields written at its head.

#include <QString>

namespace familydb { class OptionSource; }
namespace ui { class Interaction; }
namespace reports::phrases { class PhraseContext; }

namespace lists {

// The question before a run when "Personen unterdrücken" is on ("Personen ab Geburtsjahr
// 1900 werden nicht dargestellt. Weitermachen?"); true without a question when it is off.
bool ConfirmSuppressedPersons(const familydb::OptionSource& options, ui::Interaction& ui);

// The title block of a list into the open report: the centred title, the contents field,
// the chapters "Einführung" and "Personen" when chosen, the legend and the list's name as a
// second-level heading. Title and name are RTF whose data parts the caller has escaped (a
// person's name from the name builders); an empty name takes the title.
void WriteListTitlePage(reports::phrases::PhraseContext& c, const QString& title, const QString& name);

}  // namespace lists
