/*
 * Fills a database folder from generated family data by one of two routes. writeFamilyDatabase
 * walks the program's list of main tables and passes each family table to writeFamilyTable, which
 * looks up the definition and picks the route: the cursor table or prepared INSERTs. Both routes
 * ask rowCount and rowValue for the data cell by cell and put all rows of a table into one
 * transaction. Each table commits on its own, so an exception in a later table leaves the earlier
 * ones filled.
 */
#include "lib/familytables.h"

#include "familydb/creators.h"
#include "lib/rawsqlite.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

namespace benchgen {

using db::FieldType;

// Each name here needs a branch in familyTableDef: writeFamilyDatabase uses this list to decide
// what goes to writeFamilyTable, and a name without a branch ends in the exception.
const QStringList& familyTableNames() {
    static const QStringList names = {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db",
                                      "Medien.db"};
    return names;
}

db::TableDef familyTableDef(const QString& tableName) {
    // The name is lowered once, so "AHNEN.DB" matches too; the literals compared below must
    // therefore stay in lower case.
    const QString t = tableName.toLower();
    if (t == QLatin1String("ahnen.db"))
        return ahnenDef();
    if (t == QLatin1String("ehen.db"))
        return ehenDef();
    if (t == QLatin1String("lebphasen.db"))
        return lebPhasenDef();
    if (t == QLatin1String("verbund.db"))
        return verbundDef();
    if (t == QLatin1String("medien.db"))
        return medienDef();
    throw std::invalid_argument("familyTableDef: not a family table");
}

namespace {

void writeThroughLayer(const QString& folder, const QString& tableName, const db::TableDef& def,
                       const FamilyData& data) {
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(tableName);
    table.setExclusive(true);
    table.setDefinitionForCreate(def);
    table.createTable();
    table.open();
    QList<db::Field> fields;
    QList<int> columns;  // the generated values to set (AutoInc numbers are the table's)
    for (int i = 0; i < def.fields.size(); ++i) {
        // Skipping a field shifts the positions: with AutoInc at field 0, fields[0] is column 1,
        // and columns[0] = 1 keeps the link for rowValue.
        if (def.fields[i].type == FieldType::AutoInc)
            continue;
        fields.append(table.field(i));
        columns.append(i);
    }
    const int rows = rowCount(data, tableName);
    {
        db::TransactionGuard transaction({&table});
        for (int row = 0; row < rows; ++row) {
            table.append();
            for (int k = 0; k < fields.size(); ++k) {
                const QVariant v = rowValue(data, tableName, row, columns[k]);
                // A null value is not assigned, so the field keeps whatever append() gave it.
                if (!v.isNull())
                    fields[k].setValue(v);
            }
            table.post();
        }
        transaction.commit();
    }
    table.close();
}

void writeRaw(const QString& folder, const QString& tableName, const db::TableDef& def,
              const FamilyData& data) {
    const QString path = QDir(folder).filePath(tableName);
    db::createTableFile(path, def);
    raw::Connection c(path, false, db::LockMode::Exclusive);
    QStringList names, marks;
    for (const db::FieldDef& f : def.fields) {
        // Names and marks grow together in definition order, AutoInc included, so mark i + 1
        // belongs to field i.
        names.append(db::quoteIdent(f.name));
        marks.append(QStringLiteral("?"));
    }
    raw::Statement insert(c.handle(), QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                                          .arg(names.join(','), marks.join(',')));
    c.exec(QStringLiteral("BEGIN"));
    try {
        const int rows = rowCount(data, tableName);
        qint64 lastAutoInc = 0;
        // Set only while a row is written; a table without rows keeps the counter it was created
        // with.
        bool hasAutoInc = false;
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < def.fields.size(); ++i) {
                const QVariant v = rowValue(data, tableName, row, i);
                if (def.fields[i].type == FieldType::AutoInc) {
                    hasAutoInc = true;
                    // The highest number counts, not the last: 1, 7, 5 gives 7, and numbering goes
                    // on at 8.
                    lastAutoInc = std::max(lastAutoInc, v.toLongLong());
                }
                raw::bindValue(insert.handle(), i + 1, def.fields[i], v);
            }
            insert.step();
            // SQLite refuses new bindings on a stepped statement until it is reset.
            insert.reset();
        }
        // The table continues numbering behind the rows put in here.
        if (hasAutoInc)
            c.exec(QStringLiteral("INSERT OR REPLACE INTO vln_info(key, value) VALUES('autoinc_next', %1)")
                       .arg(lastAutoInc + 1));
        // The counter is written before this commit, so rows and counter take effect together.
        c.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly with its result ignored, so that a failing rollback cannot replace the
        // exception rethrown below.
        sqlite3_exec(c.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

void writeFamilyTable(const QString& folder, const QString& tableName, const FamilyData& data,
                      WriteMode mode) {
    const db::TableDef def = familyTableDef(tableName);
    if (mode == WriteMode::TableLayer)
        writeThroughLayer(folder, tableName, def, data);
    else
        writeRaw(folder, tableName, def, data);
}

void writeFamilyDatabase(const QString& folder, const FamilyData& data, WriteMode mode) {
    QDir().mkpath(folder);
    // Every main table a new database gets, in the program's order: the family tables
    // filled, the others (Kekule.db, Paten.db) empty through the program's own creator.
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    for (const familydb::SchemaTable& t : familydb::mainTables()) {
        if (familyTableNames().contains(t.fileName, Qt::CaseInsensitive)) {
            writeFamilyTable(folder, t.fileName, data, mode);
        } else {
            db::Table component;
            familydb::createProgramTable(component, dir, t.fileName);
        }
    }
}

}  // namespace benchgen
