#pragma once
// The family tables of a database folder as the generator writes them: their definitions
// (fields in order with type, size and required flag; named indexes with their options)
// and the writers that fill a folder from generated data.

#include "familydb/schema.h"
#include "lib/familygen.h"
#include "platform/db/tabledef.h"

#include <QString>
#include <QStringList>

namespace benchgen {

// The program's own layouts of the family tables.
using familydb::ahnenDef;
using familydb::ehenDef;
using familydb::lebPhasenDef;
using familydb::verbundDef;
using familydb::medienDef;

// "Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db", "Medien.db".
const QStringList& familyTableNames();
db::TableDef familyTableDef(const QString& tableName);

enum class WriteMode {
    // Through the cursor table: append, set fields, post, one transaction per table; the
    // table assigns the AutoInc numbers.
    TableLayer,
    // Table files made by the layer's createTableFile, rows put in with prepared SQLite
    // INSERTs (same storage rules as the layer), AutoInc counter set behind the rows.
    RawSqlite
};

// Creates every main table of a new database in `folder` (replacing existing files), as the
// program does, and fills the five family tables.
void writeFamilyDatabase(const QString& folder, const FamilyData& data,
                         WriteMode mode = WriteMode::TableLayer);

// Writes one family table of `data` into `folder`.
void writeFamilyTable(const QString& folder, const QString& tableName, const FamilyData& data,
                      WriteMode mode);

}  // namespace benchgen
