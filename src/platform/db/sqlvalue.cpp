/*
 * Converts values between QVariant and what SQLite stores. On the way in, toStorage normalizes a
 * value for its field and reduces it to a plain integer, double, text or byte array, which
 * bindSqliteValue then hands to a statement. On the way out, sqliteValue (function arguments) and
 * sqliteColumn (result rows) choose the C++ type by the type SQLite reports, not by a field
 * description.
 */
#include "platform/db/sqlvalue.h"

#include "platform/db/dberror.h"
#include "platform/db/fieldvalue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace db {

bool toStorage(const FieldDef& field, const QVariant& value, QVariant& out, QString* error) {
    QVariant normalized;
    try {
        // A DbError becomes a false return with its message, and out keeps its former value; other
        // exceptions pass through.
        normalized = normalizeFieldValue(field, value);
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // Text is settled before the null test below, so missing text is stored as a non-null empty
    // string, while a missing number or date becomes a null QVariant.
    if (isTextType(field.type)) {
        out = normalized.toString().isNull() ? QString(QLatin1String("")) : normalized.toString();
        return true;
    }
    if (!normalized.isValid() || normalized.isNull()) {
        out = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        out = normalized.toLongLong();
        break;
    case FieldType::Logical:
        // Stored as the integer 0 or 1, not as a bool, so it has the same type that sqliteColumn
        // gives back when the row is read.
        out = qlonglong(normalized.toBool() ? 1 : 0);
        break;
    case FieldType::Number:
        out = normalized.toDouble();
        break;
    case FieldType::Date:
        out = normalized.toDate().toString(Qt::ISODate);
        break;
    case FieldType::Timestamp:
        // The fields have fixed widths, as in 2024-03-05T14:07:09.050, so comparing two such texts
        // also compares their times. bindSqliteValue uses the same pattern and the two must stay
        // alike.
        out = normalized.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        break;
    case FieldType::Blob:
        out = normalized.toByteArray();
        break;
    default:
        out = normalized;
    }
    return true;
}

bool isBlankStorage(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return true;
    // Only text can be blank by being empty: the number 0 and an empty byte array both count as
    // values.
    return stored.metaType().id() == QMetaType::QString && stored.toString().isEmpty();
}

QVariant sqliteValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        // The explicit byte count keeps text with embedded zero characters whole.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QVariant();
    }
}

QVariant sqliteColumn(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        // SQLite returns a null pointer for a zero-length BLOB; QByteArray accepts that and yields
        // an empty array.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QVariant();
    }
}

// The index counts from 1, as SQLite's parameters do. An invalid or null variant is bound as NULL
// whatever its type.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; b is destroyed on return,
        // before the statement runs.
        return sqlite3_bind_blob64(statement, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        // Dates and timestamps are turned into text and bound by a second call, which ends in the
        // default branch.
        return bindSqliteValue(statement, index, value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return bindSqliteValue(statement, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    default: {
        const QByteArray u = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

}  // namespace db
