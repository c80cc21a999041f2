#pragma once
// The look-up side of the places window without the window: looking a place string up in
// the places table, the text "OK" writes back into the asking field (keeping a "#" suffix),
// completing a place name while it is typed, storing the typed place as a new entry,
// sorting by any column (making the index on demand), the user's filter and the status
// line. The window shows; these compute, and run in a test without widgets.

#include <QString>

namespace db { class Table; }

namespace places {

// The result of looking a place string up.
struct PlaceLookupResult {
    QString edit1;   // "Nat PLZ Ort", trimmed: the looked-up place
    QString edit2;   // the addition
    QString edit3;   // the separator
    QString ort;     // the place name alone
    bool found = false;
    bool empty = false;  // nothing to look up
};

// Looks the place string up: the exact key (name and addition, so an empty addition finds
// only a record without one), and with a postcode the record of that name with that
// postcode. Afterwards the table has no filter, the primary order, and stands on the place
// found or on the nearest place.
PlaceLookupResult LookUpPlace(db::Table& orte, const QString& placeString);

// The text a field gets when the place `place` is taken over into it: when the field's old
// text holds "#", the old text from the first "#" on follows after a blank.
QString TextKeepingSuffix(const QString& place, const QString& oldText);

// Completes the place name before the caret (caret: characters before it). The nearest place
// in the table whose name begins with the typed text, ignoring case, gives its text (with
// postcode when withPostcode), followed by a "#" suffix of the text; without one, the typed
// text alone stays. Returns false when nothing is to be completed (caret at the start or in
// the suffix, no letter before the caret).
bool CompletePlaceText(db::Table& orte, const QString& text, int caret, bool withPostcode,
                       QString& completed);

// Stores the place typed into the window's edits (edit1 "Nat PLZ Ort", addition, separator)
// as a new record with Status "xx". Returns false when edit1 is empty or the post failed
// (the failure is reported as every post of the places table).
bool TakeOverTypedPlace(db::Table& orte, const QString& edit1, const QString& edit2,
                        const QString& edit3, bool busy);

// Orders the table by one field; when there is no index on it, a case-insensitive one named
// "InxAux" is made (the table is reopened exclusively for that and shared again).
void SortByField(db::Table& orte, const QString& field);

// Applies a filter typed by the user (the table layer's filter grammar, values bound):
// case-insensitive unless caseSensitive. An expression the grammar does not accept raises
// the table layer's error and leaves the filter in force.
void ApplyUserFilter(db::Table& orte, const QString& expression, bool caseSensitive);
// The filter "Setzen" proposes for the current record: Ort='<name>', with an apostrophe in
// the name doubled.
QString FilterForCurrentPlace(db::Table& orte);

// The two panels of the status bar: "Datensatz n von m Datensätzen" and the filter or order.
struct TableStatus {
    QString position;
    QString order;
};
TableStatus StatusOf(db::Table& orte, const QString& firstColumnField);

}  // namespace places
