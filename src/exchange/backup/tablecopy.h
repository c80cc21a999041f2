#pragma once
// Copies of a table's structure and rows without its indexes: the export's target tables
// and the work tables of other subsystems are made this way.

#include <QString>

namespace db { class Table; }

namespace exchange::backup {

// Makes `target` the table of `source`'s name in `folder`, with source's fields in the same
// order (name, type, size, required flag; an auto-increment field becomes a plain integer,
// so copied rows keep their numbers) and no indexes, created empty and opened. An existing
// table of that name is replaced only after the user confirms ("Tabelle ... existiert
// bereits! Fortfahren?", with a beep first when `withSound`); then only the table file and
// its journal files go, never another file of the same base name. On Cancel nothing changes
// and the answer is false.
bool CreateTableLike(db::Table& source, db::Table& target, const QString& folder, bool withSound);

// Appends a record to `target` whose n-th field takes the value of source's n-th field, for
// every field of source; fields are matched by position, not by name.
void CopyRecordByPosition(db::Table& source, db::Table& target);

// Deletes the table file at `path` with its journal files (-wal, -shm, -journal).
void DeleteTableFiles(const QString& path);

}  // namespace exchange::backup
