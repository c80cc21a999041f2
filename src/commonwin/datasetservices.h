#pragma once
// Small services over tables and window controls: field and index queries, dropping all
// indexes, the edit state, a step-by-step search in a table column, hit-testing a point
// against a nested control and the last selected item of a list box.

#include <QPoint>
#include <QString>
#include <optional>

class QListWidget;
class QWidget;

namespace db {
class Table;
}

// True when the table has a field of this name (compared without regard to case); the
// table may be open or closed.
bool DataSetHasField(const db::Table& table, const QString& fieldName);
// True when one of the table's indexes has exactly these fields ("PN;Folge"), in this order,
// compared without regard to case.
bool HasIndexOn(const db::Table& table, const QString& fieldList);
// Deletes the table's indexes one by one, the last first; errors are ignored.
void DropAllIndexes(db::Table& table);
// With `putIntoEdit` a table that is neither editing nor inserting is put into edit state.
// True when the table is editing or inserting.
bool EnsureEditState(db::Table& table, bool putIntoEdit);

// One step of a search in a column. The search text may carry "%" at its start (the value
// ends with the text), at its end (begins with it) or both (contains it); without "%" the value
// must equal the text; "<>" finds the next non-empty value and "><" the next empty one. Without
// `caseSensitive` both sides are compared in upper case.
// A new search text (or count 0) starts from the first row: an exact or "begins" search on a
// column that leads the active index goes to the nearest key; every other search walks the
// rows. Further steps move on from the current row. Returns false when the table stands on a
// matching row, true when the search has ended (the table's end, or past the place where the
// text would stand in the index); then, when nothing matched, the user is told
// "Suchbegriff "<text>" nicht gefunden". A set `stop` makes the call return true at once; the
// caller clears `stop` and `count` when its find dialog opens. `lastSearchText` is the caller's
// text of the previous step: a repeated call with the same text continues the search.
bool FindNextInColumn(db::Table& table, bool caseSensitive, const QString& fieldName, bool& stop,
                      int& count, QString& lastSearchText, const QString& searchText);

// True when the point (in the form's coordinates) lies strictly inside the control; the
// control's position is the sum of its own and its parents' positions up to the form. False
// for a control that does not lie on the form.
bool PointInControl(const QWidget* form, const QPoint& point, const QWidget* control);

// The text of the selected item with the highest index; nothing when none is selected.
std::optional<QString> LastSelectedItem(const QListWidget& listBox);
