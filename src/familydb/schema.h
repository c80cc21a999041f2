#pragma once
// The layouts of every table the program creates: fields in order with type, size and
// required flag, and the named indexes. The creators, the upgrades at opening and the
// index regeneration all take their definitions from here, so a layout is written once.

#include "platform/db/tabledef.h"

#include <QList>
#include <QString>

namespace familydb {

// The folder a table lives in.
enum class TableFolder { Database, Lookup, NameReload, PlaceReload };

// ---- family tables (DatabaseDir)
db::TableDef ahnenDef();      // Ahnen.db, persons
db::TableDef ehenDef();       // Ehen.db, marriages and other unions
db::TableDef lebPhasenDef();  // LebPhasen.db, life phases
db::TableDef verbundDef();    // Verbund.db, connected persons
db::TableDef patenDef();      // Paten.db, the older godparent table
db::TableDef medienDef();     // Medien.db, media of a person
db::TableDef kekuleDef();     // Kekule.db and every Kek*.db
db::TableDef enfTempDef();    // EnfTemp.db, temporary children table
db::TableDef patTempDef();    // PatTemp.db, temporary connected-persons table

// ---- lookup tables (LookupDir)
// The places table; withSecondIndex adds "Sindex" on "Ort;PLZ" as the rebuilt table has.
db::TableDef orteDef(bool withSecondIndex = false);
db::TableDef berufeDef();
db::TableDef fNamenDef();
db::TableDef vNamenDef();
db::TableDef todesUrsDef();
db::TableDef abkuerzDef();
db::TableDef quellenDef();

// ---- reload folders
db::TableDef phrasenDef();            // Phrasen.db in NameReloadDir
db::TableDef reloadPlacesDef();       // Terland.db, Deutschland.db, Spezial.db in PlaceReloadDir

// One table of the program with its file name, folder and layout.
struct SchemaTable {
    QString fileName;
    TableFolder folder;
    db::TableDef def;
};

// The main tables a new database gets, in the order they are created.
QList<SchemaTable> mainTables();
// The lookup tables, in the order CreateLookupTables creates them.
QList<SchemaTable> lookupTables();
// The three empty regional reload place tables.
QStringList reloadPlaceTableNames();

// The layout for a file name of the program's own tables (case-insensitive; any
// "Kek*.db" gives the Kekule layout); nullptr-like empty def and false when unknown.
bool definitionFor(const QString& fileName, db::TableDef& def);

}  // namespace familydb

namespace familydb {

// True when the file is a table of the program's own format (not a foreign file that
// merely ends in ".db").
bool isProgramTableFile(const QString& path);

}  // namespace familydb
