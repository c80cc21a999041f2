/*
 * Scope-bound ownership of raw SQLite connections and prepared statements, plus a one-shot runner
 * for SQL text. Each owner holds one pointer, possibly null, which can be moved but not copied and
 * is released in the destructor, so an exception on the way still frees it. A failed prepare or
 * run goes to throwSqliteError with the connection, result code and SQL.
 */
#pragma once
// Small owners for SQLite handles used by the structure operations, local SQL and batch
// moves.

#include "platform/db/tablefile.h"

#include <QString>
#include <sqlite3.h>

namespace db {

// Closes its connection when it goes.
class SqliteConnection {
public:
    SqliteConnection() = default;
    explicit SqliteConnection(sqlite3* c) : c_(c) {}
    ~SqliteConnection() { close(); }
    SqliteConnection(SqliteConnection&& o) noexcept : c_(o.c_) { o.c_ = nullptr; }
    SqliteConnection& operator=(SqliteConnection&& o) noexcept {
        if (this != &o) {
            close();
            c_ = o.c_;
            o.c_ = nullptr;
        }
        return *this;
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* get() const { return c_; }
    operator sqlite3*() const { return c_; }
    // sqlite3_close_v2 puts off the real close while statements are still unfinalized, so a
    // SqliteStatement may outlive this owner. Clearing c_ makes a second call harmless.
    void close() {
        if (c_)
            sqlite3_close_v2(c_);
        c_ = nullptr;
    }

private:
    sqlite3* c_ = nullptr;
};

// Finalizes its statement when it goes.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* c, const QString& sql) { prepare(c, sql); }
    ~SqliteStatement() { finalize(); }
    SqliteStatement(SqliteStatement&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    SqliteStatement& operator=(SqliteStatement&& o) noexcept {
        if (this != &o) {
            finalize();
            s_ = o.s_;
            o.s_ = nullptr;
        }
        return *this;
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void prepare(sqlite3* c, const QString& sql) {
        // The old statement must go first, because s_ is overwritten below; a failed prepare
        // leaves s_ null.
        finalize();
        const QByteArray u = sql.toUtf8();
        // With a null tail argument, only the first statement in the text is compiled.
        const int rc = sqlite3_prepare_v2(c, u.constData(), int(u.size()), &s_, nullptr);
        if (rc != SQLITE_OK)
            throwSqliteError(c, rc, sql);
    }
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }
    void finalize() {
        if (s_)
            sqlite3_finalize(s_);
        s_ = nullptr;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Runs SQL without result rows; raises DbError on failure.
inline void runSql(sqlite3* c, const QString& sql) {
    const QByteArray u = sql.toUtf8();
    char* msg = nullptr;
    const int rc = sqlite3_exec(c, u.constData(), nullptr, nullptr, &msg);
    // The caller owns this buffer, and the throw below would skip a later free.
    if (msg)
        sqlite3_free(msg);
    if (rc != SQLITE_OK)
        throwSqliteError(c, rc, sql);
}

}  // namespace db
