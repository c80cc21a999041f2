/*
 * Opens a table file under a file lock, runs SQL on it and converts values between QVariant and
 * SQLite columns according to each field's type. A Statement is prepared on a connection's handle,
 * filled through the bind functions, stepped, and read with the column functions while it stands
 * on a row. Failures in opening a statement, running SQL or stepping leave as exceptions; the
 * results of binding and resetting are not checked.
 */
#include "lib/rawsqlite.h"

#include "platform/db/dberror.h"
#include "platform/db/tablefile.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace benchgen::raw {

using db::FieldType;

// lock_ is declared before db_, so the lock is held before the file is opened, and it is released
// again if opening throws.
Connection::Connection(const QString& path, bool readOnly, db::LockMode mode)
    : lock_(path, mode), db_(db::openTableFile(path, readOnly)) {}

// Destroy every Statement first: with one still unfinalized, sqlite3_close_v2 only defers the
// closing, which would then outlast the lock.
Connection::~Connection() {
    // The connection goes before the lock (see filelock.h).
    sqlite3_close_v2(db_);
}

void Connection::exec(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        db::throwSqliteError(db_, rc, sql);
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db::throwSqliteError(db, rc, sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    db::throwSqliteError(db_, rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

// Bindings survive a reset. A statement that has been stepped must be reset before new values are
// bound, or SQLite refuses them.
void Statement::reset() { sqlite3_reset(stmt_); }

void Statement::bindInt(int pos, qint64 value) { sqlite3_bind_int64(stmt_, pos, value); }

void bindValue(sqlite3_stmt* stmt, int pos, const db::FieldDef& field, const QVariant& v) {
    // Text is handled before the null check, so a null value is stored as '' and not as NULL.
    if (db::isTextType(field.type)) {
        QString s = v.toString();
        // The size counts UTF-16 units, not bytes: with size 3, "Größe" becomes "Grö", which takes
        // 4 bytes in UTF-8.
        if (field.type == FieldType::Alpha && s.size() > field.size)
            s.truncate(field.size);
        const QByteArray utf8 = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local buffer is gone before the
        // statement is stepped.
        sqlite3_bind_text(stmt, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    if (v.isNull()) {
        sqlite3_bind_null(stmt, pos);
        return;
    }
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Logical:
        sqlite3_bind_int64(stmt, pos, v.toLongLong());
        break;
    case FieldType::Number:
        sqlite3_bind_double(stmt, pos, v.toDouble());
        break;
    case FieldType::Timestamp: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
        sqlite3_bind_text(stmt, pos, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldType::Date: {
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        sqlite3_bind_text(stmt, pos, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldType::Blob: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(stmt, pos);
    }
}

QString columnText(sqlite3_stmt* stmt, int col) {
    // Fetch the text before its length: sqlite3_column_bytes then counts the UTF-8 form just
    // produced. NULL gives a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt, col)) : QString();
}

QVariant columnValue(sqlite3_stmt* stmt, int col, const db::FieldDef& field) {
    if (db::isTextType(field.type))
        return columnText(stmt, col);
    if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
        return {};
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return sqlite3_column_int(stmt, col);
    case FieldType::Logical:
        return sqlite3_column_int(stmt, col) != 0;
    case FieldType::Number:
        return sqlite3_column_double(stmt, col);
    case FieldType::Timestamp:
        return QDateTime::fromString(columnText(stmt, col), Qt::ISODateWithMs);
    case FieldType::Date:
        return QDate::fromString(columnText(stmt, col), Qt::ISODate);
    case FieldType::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                          sqlite3_column_bytes(stmt, col));
    default:
        return {};
    }
}

}  // namespace benchgen::raw
