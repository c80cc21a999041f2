#pragma once
// German text order for indexes, key searches and ORDER BY: umlauts sort with their base
// letter (ä with a, ö with o, ü with u, ß as ss), accented letters with theirs; ties are
// broken so that the plain form comes first ("Muller" < "Müller" < "Mumm").
// VLN_DE keeps case apart (upper before lower at a tie), VLN_CI folds case completely.

#include <QString>

struct sqlite3;

namespace db {

// Registers the collations "VLN_DE" and "VLN_CI" on a connection, and the SQL function
// vln_startswith(text, prefix, caseInsensitive) (1 when text begins with prefix in the
// same order: accents count, case only without caseInsensitive).
void registerCollations(sqlite3* connection);

// The same orders for use in C++ (negative, 0, positive).
int compareGerman(const QString& a, const QString& b);
int compareGermanCaseInsensitive(const QString& a, const QString& b);
// True when text begins with prefix under the German order (accents count; case counts
// unless caseInsensitive).
bool germanStartsWith(const QString& text, const QString& prefix, bool caseInsensitive);
// The text with the case folded as VLN_CI folds it: every letter (umlauts, accented letters,
// ß and ẞ too) to its lower case, one character for one, accents and ß kept. Two texts
// compare equal under compareGermanCaseInsensitive exactly when their folded forms are
// equal, so searching folded text finds what the case-insensitive indexes find.
QString foldGermanCase(const QString& text);

}  // namespace db
