#pragma once
// Building blocks of the operations that change or replace a whole table file
// (structure.cpp, batchmove.cpp).

#include "platform/db/filelock.h"
#include "platform/db/tabledef.h"

#include <QString>

struct sqlite3;

namespace db {

// Takes a table file for a change of the whole file. Raises InUse while another program
// uses it, and, unless allowOwnUse, while a Table or Query of this program has it open;
// FileNotFound when it does not exist.
FileLock lockForStructureChange(const QString& path, bool allowOwnUse);

// Writes a table file's journal into the file itself (the file alone is then the table).
void checkpointTableFile(sqlite3* connection, const QString& path);

// The table's AutoInc counter (the next number to give) in vln_info, and setting it.
qint64 readAutoIncNext(sqlite3* connection);
void writeAutoIncNext(sqlite3* connection, qint64 next);

// Removes what structure changes of the table file at path left behind when they were
// killed mid-way: only the temporary names the layer itself makes for that table (see
// createTableFile and TableReplacement), never another file; a temporary named after a
// process that still runs is kept. Called with the table's lock held, so that no
// structure change of it can be running in another program.
void removeStructureLeftovers(const QString& path);

// The same for every table of a folder at its opening, also for tables that will never be
// opened again (an import's work tables): every temporary of the layer's own naming whose
// process no longer runs, and the unnumbered temporaries of replacements of tables that no
// process holds. Answers the file names removed.
QStringList removeFolderStructureLeftovers(const QString& folder);

// True when a process other than this one holds the layer's lock on the file now at
// path, which need not be the file this process opened under that name.
bool fileAtPathUsedElsewhere(const QString& path);

// Checks a description before a table is made from it: at least one field, names present
// and distinct, Alpha sizes 1..255, index fields present.
void checkTableDefinition(const TableDef& def);

// A table built under a temporary name beside its destination that takes the
// destination's place in one step (commit), or is removed when it goes uncommitted.
class TableReplacement {
public:
    explicit TableReplacement(const QString& destination);
    ~TableReplacement();
    TableReplacement(const TableReplacement&) = delete;
    TableReplacement& operator=(const TableReplacement&) = delete;

    const QString& tempPath() const { return temp_; }
    // Every connection to tempPath() must be closed. Makes the new file durable, removes
    // the destination's old journal files and renames the new file over the destination.
    void commit();

private:
    QString destination_;
    QString temp_;
    bool done_ = false;
};

}  // namespace db
