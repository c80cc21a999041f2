#pragma once
// The file format of one table and the low-level access to it. Used by the cursor table,
// the structure operations and local SQL.
//
// A table file is an SQLite database (WAL journal) holding:
// - application_id 0x564C4E44 ("VLND") and user_version 1;
// - vln_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,
//   size INTEGER NOT NULL, required INTEGER NOT NULL): the fields in order (pos from 0),
//   type as fieldTypeName();
// - vln_indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
//   options INTEGER NOT NULL): the named indexes in order, options as IndexOption bits;
// - vln_info(key TEXT PRIMARY KEY, value): "autoinc_next" (next AutoInc value);
// - data: one column per field, named exactly as the field (always quoted), in field order.
//   Storage: Alpha and Memo TEXT COLLATE VLN_DE ('' for empty, never NULL); SmallInt,
//   Integer, AutoInc INTEGER; Number REAL; Logical INTEGER 0/1; Date TEXT "yyyy-MM-dd";
//   Timestamp TEXT "yyyy-MM-ddTHH:mm:ss.zzz"; Blob BLOB; blank numbers, dates and
//   timestamps are NULL.
// - one SQLite index per named index, called "vlnix_<pos>", on the index fields, Alpha
//   and Memo fields with COLLATE VLN_CI when case-insensitive and VLN_DE otherwise,
//   UNIQUE when the index is unique. The SQLite index is always ascending: a descending
//   index is walked backwards (same order, and key searches stay row-value comparisons).
// - Alpha and Memo columns are declared NOT NULL ON CONFLICT REPLACE DEFAULT '', so that
//   a NULL written by local SQL is stored as ''. Field names "rowid", "oid" and "_rowid_"
//   are refused (they would hide SQLite's row id).
// - createTableFile refuses (InUse) to replace a file that a FileLock of this or another
//   process holds.

#include "platform/db/dberror.h"
#include "platform/db/tabledef.h"

#include <QString>

struct sqlite3;

namespace db {

// Quotes an identifier for SQLite ("Foko-Id" -> "\"Foko-Id\"").
QString quoteIdent(const QString& name);

// Settings of the SQLite library for the whole process, made before its first connection
// opens (SQLite takes them only then; later calls change nothing). Every opening in this
// layer calls it first.
void configureSqliteLibrary();

// Opens a connection to an existing table file, registers the collations, checks that
// the file is a table of this layer (NotATable otherwise, FileNotFound when missing) and
// sets WAL mode. The caller closes it with sqlite3_close_v2.
sqlite3* openTableFile(const QString& path, bool readOnly);

// Reads the description stored in an open table file.
TableDef readDefinition(sqlite3* connection);

// Checks a table file that nothing has open: it must be a table of this layer whose
// description reads and which passes SQLite's integrity check. A journal beside it is
// joined with the file on the way (the check opens it for writing); a table that cannot be
// written (a read-only medium, another user's folder) is checked as it reads, so a sound
// one is never called damaged for want of rights. Empty when sound, otherwise what is
// wrong, for a message.
// Quick leaves out the comparison of indexes with their rows (SQLite's quick_check): it still
// reads every page, so damaged pages and a cut file are found, in a fraction of the time.
enum class CheckDepth { Full, Quick };
QString tableFileProblems(const QString& path, CheckDepth depth = CheckDepth::Full);

// Why a table file cannot be used for a reason other than its content, in German: no
// permission to read it, a folder or file that cannot be written (when `forWriting`), an
// input/output error reading its first bytes (a lost device). Empty when none of these.
// A check of the content (tableFileProblems) says "damaged" only where this is empty.
QString tableFileAccessProblem(const QString& path, bool forWriting = true);

// The German words for an error number of the operating system ("keine Berechtigung",
// "Ein-/Ausgabefehler (Datenträger nicht erreichbar?)").
QString osErrorText(int error);

// How much a new table file is worth to the disk: Durable syncs it before it replaces an
// old one; Scratch (work tables rebuilt at every use) skips every sync.
enum class Durability { Durable, Scratch };

// Creates a new table file from a definition, replacing an existing file of that name
// (and its -wal/-shm companions). The file is written completely or not at all.
void createTableFile(const QString& path, const TableDef& def, Durability durability = Durability::Durable);

// Replaces the stored description and the SQLite indexes to match def's indexes (the
// fields must already match the data table). Runs inside the caller's transaction if any.
void writeDefinition(sqlite3* connection, const TableDef& def);

// The SQLite column declaration of one field and the SQL text of one index.
QString columnDeclaration(const FieldDef& field);
QString createIndexSql(const TableDef& def, int indexPos);

// Throws DbError built from the connection's last error (kind Sql unless the code says
// otherwise: SQLITE_CONSTRAINT_UNIQUE/PRIMARYKEY -> KeyViolation, SQLITE_BUSY/LOCKED ->
// InUse, SQLITE_NOTADB/CORRUPT -> NotATable; a commit refused by the layer's commit hook,
// which only checks that the table file is still in place -> tableFileReplacedError).
[[noreturn]] void throwSqliteError(sqlite3* connection, int rc, const QString& context);

// The Io error for a table file that was deleted or replaced by another file while open:
// nothing more is written to it.
DbError tableFileReplacedError(const QString& path);

}  // namespace db
