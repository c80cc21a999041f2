#pragma once
// Values on their way into and out of a table file, as local SQL, structure changes and batch moves
// handle them: the same storage rules as the cursor table (see tablefile.h).

#include "platform/db/tabledef.h"

#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

// Converts a value into what the file stores for the field, by the same rules as the
// cursor table (normalizeFieldValue, fieldvalue.h): Alpha cut to its size and '' for empty
// or missing text; numbers, dates ("yyyy-MM-dd"), timestamps and logicals (0/1) in their
// stored form; blank ones as a null QVariant. Returns false and sets *error when the value
// cannot be stored in such a field. Required fields are not checked here.
bool toStorage(const FieldDef& field, const QVariant& value, QVariant& out, QString* error);

// True when a stored value counts as blank (null or empty text).
bool isBlankStorage(const QVariant& stored);

// SQLite values and statement columns as plain QVariants (qlonglong, double, QString,
// QByteArray, null) and back.
QVariant sqliteValue(sqlite3_value* value);
QVariant sqliteColumn(sqlite3_stmt* statement, int column);
// Binds a plain or typed value (QDate and QDateTime in their stored text form). Returns
// the SQLite result code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

}  // namespace db
