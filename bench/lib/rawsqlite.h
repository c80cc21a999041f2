#pragma once
// Plain SQLite access to table files, for the generator's fast path and for the raw side
// of the table-layer benchmark. Values are stored and read with the storage rules of the
// table files (see platform/db/tablefile.h), so both sides see the same data.

#include "platform/db/filelock.h"
#include "platform/db/tabledef.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace benchgen::raw {

// A connection of its own on a table file (collations registered, WAL). It holds a file
// lock for as long as it is open, as every connection on a table file must.
class Connection {
public:
    Connection(const QString& path, bool readOnly, db::LockMode mode = db::LockMode::Shared);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    void exec(const QString& sql);

private:
    db::FileLock lock_;
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    // Steps once: true on a row, false when done (DbError on failure).
    bool step();
    void reset();
    void bindInt(int pos, qint64 value);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Binds a value as the table layer stores it (Alpha cut to its size, '' for an empty
// text, NULL for a blank number, ISO text for timestamps and dates).
void bindValue(sqlite3_stmt* stmt, int pos, const db::FieldDef& field, const QVariant& value);
// Reads a column back into the QVariant type the field type stands for.
QVariant columnValue(sqlite3_stmt* stmt, int col, const db::FieldDef& field);
// A column as text without going through QVariant.
QString columnText(sqlite3_stmt* stmt, int col);

}  // namespace benchgen::raw
