#pragma once
// Operations on whole table files: rename, delete, copy, empty, restructure, pack, list.
//
// A table is named by its file path (tablePath(folder, name) builds one). Every operation
// refuses with DbError(InUse) while another program uses the table. Operations that replace
// or move the file (rename, delete, restructure, pack, and copy onto an existing table)
// also refuse while a Table or Query of this program has it open: close it first, as the
// program does before changing a table's structure. Emptying is allowed while this program
// has the table open (its Table objects see the change after refresh()).
//
// Files are never left half-written: a restructured or copied table is built completely
// under a temporary name in the destination folder, made durable and then renamed over the
// old file in one step, so a failure (a key violation, a full disk, a crash) leaves the old
// table as it was.

#include "platform/db/tabledef.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class Table;

// folder + name, with "/" between them when needed. A name that is already an absolute
// path is returned as it is.
QString tablePath(const QString& folder, const QString& name);

// The path of a file in a folder, found without regard to the case of its name ("Todesurs.db"
// finds "TodesUrs.db"); folder + name when no such file exists.
QString findFileNoCase(const QString& folder, const QString& name);

// True when the file is a table of this layer (carries the layer's mark in its header).
bool isTableFile(const QString& path);

enum class TableListMode {
    TablesOnly,  // only the files that are tables of this layer
    AllFiles     // every file whose name matches
};

// The file names (without folder) in folder that match pattern ("Kek*.db", "*.db"; "*" and
// "?" wildcards, case-insensitive), sorted without regard to case.
QStringList listTables(const QString& folder, const QString& pattern,
                       TableListMode mode = TableListMode::TablesOnly);

// Renames the table file and its companion files. newName is a file name in the same
// folder (".db" added when it has no extension) or a full path. Refuses when a file of that
// name exists.
void renameTable(const QString& path, const QString& newName);

// Deletes the table file and its companions. FileNotFound when it does not exist.
void deleteTable(const QString& path);

// Closes a work table of one run and deletes its file; a failure to do either is ignored
// (the next run replaces the table). The pointer is empty afterwards.
void dropRunTable(std::unique_ptr<Table>& table);

// Makes destination a consistent copy of source (the last committed state, even while
// source is being written), replacing an existing destination.
void copyTable(const QString& source, const QString& destination);

// Deletes every row; the description, the indexes and the AutoInc counter stay, so numbers
// once given are never given again.
void emptyTable(const QString& path);

// Rewrites the file without unused space; rows, description and AutoInc counter stay.
void packTable(const QString& path);

// Gives the table a new description. Fields of newDef are matched to the old fields by
// name (without regard to case): matched fields keep their values, converted to the new
// type and size (Alpha values cut to a shorter size, AutoInc -> Integer keeps the numbers);
// new fields are blank; old fields missing from newDef are dropped. The indexes are those
// of newDef. All rows are copied in one transaction into a new file that then replaces the
// old one; a value that does not convert or a key violation under the new indexes raises
// DbError and leaves the old table untouched. The AutoInc counter is kept (raised above
// the highest value of an AutoInc field); blank values of an AutoInc field (a new one, or
// blanks of a field turned into AutoInc) get new numbers.
void restructureTable(const QString& path, const TableDef& newDef);

// Shorthands for restructureTable.
// Appends fields at the end (DbError General when a field of that name exists).
void addFields(const QString& path, const QList<FieldDef>& fields);
// Drops fields (FieldNotFound when one is missing); indexes over a dropped field are dropped.
void dropFields(const QString& path, const QStringList& names);
// Sets the size of an Alpha field (1..255); a shorter size cuts longer values.
void resizeField(const QString& path, const QString& name, int newSize);
// Changes the type of a field (e.g. AutoInc -> Integer), keeping its values.
void changeFieldType(const QString& path, const QString& name, FieldType type, int size = 0);

// The description def without the named fields and without the indexes over them.
TableDef withoutFields(const TableDef& def, const QStringList& names);

}  // namespace db
