/*
 * Runs a prepared SQLite statement on the connection that an open table already uses, and can
 * change for a time how much of that connection's file is mapped into memory. A Run brackets one
 * question: it resets the statement and enters the read, then bind() fills the positions, step()
 * moves to a row, the column getters read it, and the end of the Run resets again. The flag
 * running_ ties these together: step() sets it on a row and clears it otherwise, and the value
 * getters give zero, empty or null while it is false.
 */
#include "platform/db/readstatement.h"

#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <sqlite3.h>

namespace db {

ReadStatement::ReadStatement(const Table& table, const QString& sql) : conn_(connectionOf(table)) {
    if (!conn_)
        throw DbError(ErrorKind::InvalidState,
                      QStringLiteral("Die Tabelle %1 ist nicht geöffnet.").arg(QDir::toNativeSeparators(table.filePath())));
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn_->handle(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    // The destructor does not run when a constructor throws, so both failure paths finalize the
    // statement themselves.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throwSqliteError(conn_->handle(), rc, QDir::toNativeSeparators(conn_->path()));
    }
    // SQLite reports success without a statement for an empty text, so the pointer is tested
    // before the read-only question is asked.
    if (!stmt_ || !sqlite3_stmt_readonly(stmt_)) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(ErrorKind::Sql, QStringLiteral("Die Abfrage liest nicht nur: %1").arg(sql));
    }
}

ReadStatement::~ReadStatement() { sqlite3_finalize(stmt_); }

ReadStatement::Run::Run(ReadStatement& statement) : s_(statement) {
    // SQLite refuses to bind to a statement that is still stepping, so the reset has to come
    // before the first bind().
    s_.reset();
    s_.conn_->enterRead();
}

ReadStatement::Run::~Run() { s_.reset(); }

void ReadStatement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values. Clearing them makes a position that the next question
    // does not bind read as NULL instead of the old value.
    sqlite3_clear_bindings(stmt_);
    running_ = false;
}

namespace {

void readStatementCheckBind(sqlite3* connection, int rc, const QString& path) {
    if (rc != SQLITE_OK)
        throwSqliteError(connection, rc, QDir::toNativeSeparators(path));
}

}  // namespace

void ReadStatement::bind(int position, qint64 value) {
    readStatementCheckBind(conn_->handle(), sqlite3_bind_int64(stmt_, position, value), conn_->path());
}

void ReadStatement::bind(int position, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // The byte array ends with this method, so SQLITE_TRANSIENT makes SQLite take its own copy.
    readStatementCheckBind(conn_->handle(), sqlite3_bind_text(stmt_, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
              conn_->path());
}

void ReadStatement::bindNull(int position) {
    readStatementCheckBind(conn_->handle(), sqlite3_bind_null(stmt_, position), conn_->path());
}

bool ReadStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        running_ = true;
        return true;
    }
    // Cleared before the error is raised too, so the getters do not touch a row that is gone.
    running_ = false;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset first: its error code and message stay on the connection.
    sqlite3_reset(stmt_);
    throwSqliteError(conn_->handle(), rc, QDir::toNativeSeparators(conn_->path()));
}

qint64 ReadStatement::integer(int column) const { return running_ ? sqlite3_column_int64(stmt_, column) : 0; }

double ReadStatement::real(int column) const { return running_ ? sqlite3_column_double(stmt_, column) : 0.0; }

QString ReadStatement::text(int column) const {
    if (!running_)
        return QString();
    // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
    // length has to count the converted bytes.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return data ? QString::fromUtf8(data, bytes) : QString();
}

QByteArrayView ReadStatement::utf8(int column) const {
    if (!running_)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
}

bool ReadStatement::isNull(int column) const {
    return !running_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int ReadStatement::columnCount() const { return sqlite3_column_count(stmt_); }

namespace {

// The connection's map size (PRAGMA mmap_size), or -1 when it cannot be read.
qint64 mappedSize(sqlite3* connection) {
    sqlite3_stmt* stmt = nullptr;
    qint64 size = -1;
    if (sqlite3_prepare_v2(connection, "PRAGMA main.mmap_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

void setMappedSize(sqlite3* connection, qint64 bytes, const QString& path) {
    execSql(connection, QStringLiteral("PRAGMA main.mmap_size=%1").arg(bytes), QDir::toNativeSeparators(path));
}

}  // namespace

MappedReads::MappedReads(const Table& table, qint64 bytes) : conn_(connectionOf(table)) {
    if (!conn_)
        return;
    before_ = mappedSize(conn_->handle());
    if (before_ < 0) {
        // Without a known old size nothing could be restored. Dropping the connection turns the
        // guard into one that does nothing, in the destructor too.
        conn_.reset();
        return;
    }
    setMappedSize(conn_->handle(), bytes, conn_->path());
}

MappedReads::~MappedReads() {
    if (!conn_)
        return;
    // An exception that leaves a destructor would end the program.
    try {
        setMappedSize(conn_->handle(), before_, conn_->path());
    } catch (const std::exception&) {
        // The connection keeps the larger map: it reads the same either way.
    }
}

}  // namespace db
