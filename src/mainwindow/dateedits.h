#pragma once
// The date edits of the person page and their qualifier combos: an edit shows a date the way
// a genealogist writes it ("um 1739", "03.1850", "12.03.1850") and takes it back typed so;
// the combo beside it (GDatCombo, TDatCombo, SDatCombo, BDatCombo) shows the qualifier's code
// and rewrites the edit's words when another one is chosen. The second dates have no combo.

#include "common/dateentry.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace dateedits {

// Gives a date edit its qualifier combo and qualifier field (GD, TD, SD, BD).
void attach(QLineEdit* edit, QComboBox* combo, const QString& qualifierField);
// The qualifier field of an edit (empty for the second dates) and its combo (or nullptr).
QString qualifierField(const QLineEdit* edit);
QComboBox* qualifierCombo(const QLineEdit* edit);
// Shows a date in display form with its qualifier in the edit and its combo; the caret stays
// where it was.
void show(QLineEdit* edit, const QString& display, const QString& qualifier);
// What the edit holds now: the date in display form and its qualifier (the combo's when no
// qualifier is typed).
dateentry::TypedDate read(const QLineEdit* edit);

// The top of the calendar window opened with F12 on a date edit, relative to the main
// window: 64 pixels below the edit's top for an edit above the godparents field (the
// calendar covers the fields below it), else so that its bottom lies 38 pixels below the
// edit's top (it covers the fields above).
int CalendarTop(int editTop, int godparentsTop, int calendarHeight);

}  // namespace dateedits
