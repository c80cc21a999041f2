#pragma once
// What the table windows (lookup, reload, regional reload and places windows) share when a
// user browses a table in their grid: the two status panels, ordering by a clicked column
// title (an index is made when none serves the field), a filter typed by the user, clearing
// the Status mark, the edit keys of the grid (Enter, Esc, F11) and the find dialog of
// "Suchen" and the filter with its match-case choice.

#include <QString>

class QActionGroup;

#include <functional>

namespace db {
class Table;
}

namespace tablebrowse {

// The two panels of a table window's status bar: "Datensatz n von m Datensätzen", and
// "Filter: <expression>" while filtered, else "Sortierung: " with the index fields (or, in
// the primary order, the field of the grid's first column).
struct TableStatus {
    QString position;
    QString order;
};
TableStatus StatusOf(db::Table& table, const QString& firstColumnField);
// "Datensatz n von m Datensätzen"; a table without records (empty, or filtered to nothing)
// stands on none: "Datensatz 0 von 0 Datensätzen".
QString RecordPositionText(db::Table& table);

// Orders the table by one field (filter off). When no index serves the field, a
// case-insensitive one named indexName is made: the table is reopened exclusively for that,
// and shared again unless stayExclusive. An index that cannot be made raises the table
// layer's error; the table is open again afterwards.
void SortByField(db::Table& table, const QString& field, const QString& indexName, bool stayExclusive = false);

// Applies a filter typed by the user (the table layer's filter grammar, values bound):
// case-insensitive unless caseSensitive. An expression the grammar does not accept raises
// the table layer's error and leaves the filter in force before.
void ApplyUserFilter(db::Table& table, const QString& expression, bool caseSensitive);

// The filter item of the table windows: asks for the expression (starting from `text` and
// `matchCase`) and applies it, first returning to the primary order when `primaryOrder`. An
// expression the grammar refuses is reported ("Ungültiger Filter: ...") and the filter
// before stays in force. False when the user cancelled.
bool AskAndApplyFilter(db::Table& table, QString text, bool matchCase, bool primaryOrder);

// "Status löschen": empties the current record's Status; errors are ignored (the record is
// cancelled). False when nothing was cleared.
bool ClearStatus(db::Table& table);

// The grid keys of the table windows: Enter posts and Esc cancels a pending edit; F11 clears
// the current record's Status, posts, moves to the next record and puts it into edit state.
// `post` posts the record the window's way (default: the table's own post) and answers
// whether it was stored. True when the key was one of these and acted.
bool GridEditKey(db::Table& table, int key, const std::function<bool()>& post = {});

// The field "Suchen" searches in: the first field of the order, or, in the primary order,
// the field of the grid's first column.
QString SearchField(db::Table& table, const QString& firstColumnField);

// The find dialog of "Suchen" and of the filter: a text with the choice "Groß-/Klein-
// schreibung beachten". False when the user cancelled or left the text empty.
bool AskFindText(const QString& caption, QString& text, bool& matchCase);

// The menu "online-Lexika/-Fachportale" of a table window holds one checked item: its index,
// the count of items when none is checked.
int CheckedItem(const QActionGroup& group);
// Checks the item at index; false, with nothing changed, when there is none.
bool CheckItem(QActionGroup& group, int index);

// The "Suchen" button of a table window: the text and the case choice are kept from one use
// to the next, and each use asks for them and searches again from the first row.
struct ColumnSearch {
    QString text;
    bool matchCase = false;
    bool stop = false;
    int count = 0;
    QString lastText;  // the text of the previous step

    // Asks, then searches the column of SearchField(table, firstColumnField). False when the
    // user cancelled or the table is closed.
    bool askAndFind(db::Table& table, const QString& firstColumnField);
};

}  // namespace tablebrowse
