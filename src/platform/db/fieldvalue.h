#pragma once
// Field values between the program (QVariant) and SQLite storage, by field type.
//
// In the program: Alpha and Memo QString (never null: blank is ""), SmallInt, Integer and
// AutoInc int, Number double, Logical bool, Date QDate, Timestamp QDateTime, Blob
// QByteArray; a blank non-text value is an invalid QVariant.
// In the file: see tablefile.h.

#include "platform/db/tabledef.h"

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace db {

// Converts a value given by the program to the field's form: Alpha cut to its size,
// texts parsed as numbers, dates ("dd.MM.yyyy" or "yyyy-MM-dd") and so on. A value that
// does not fit the field raises DbError(General).
QVariant normalizeFieldValue(const FieldDef& field, const QVariant& value);

// True for "" in a text field and for an invalid value otherwise.
bool isBlankFieldValue(FieldType type, const QVariant& normalized);

// The field's blank value ("" for texts, an invalid QVariant otherwise).
QVariant blankFieldValue(FieldType type);

void bindFieldValue(sqlite3_stmt* stmt, int pos, FieldType type, const QVariant& normalized);
// The same, for texts without a copy inside SQLite: the UTF-8 is put into keep, which the
// caller keeps unchanged until the statement has run.
void bindFieldValue(sqlite3_stmt* stmt, int pos, FieldType type, const QVariant& normalized, QByteArray& keep);
QVariant readFieldValue(sqlite3_stmt* stmt, int col, FieldType type);

// The text form of Field::asString: numbers in plain C form, dates dd.MM.yyyy,
// timestamps dd.MM.yyyy hh:mm:ss, Logical "True"/"False", blank "".
QString fieldValueToString(FieldType type, const QVariant& normalized);

}  // namespace db
