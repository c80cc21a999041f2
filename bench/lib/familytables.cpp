#include "lib/familytables.h"

#include "lib/rawsqlite.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

namespace benchgen {

using db::FieldType;

db::TableDef ahnenDef() {
    db::TableDef d;
    d.add("PN", FieldType::Integer, 0, true)
        .add("Vater", FieldType::Integer, 0, true)
        .add("Mutter", FieldType::Integer, 0, true)
        .add("FName", FieldType::Alpha, 60)
        .add("FName2", FieldType::Alpha, 60)
        .add("VName", FieldType::Alpha, 60)
        .add("VName2", FieldType::Alpha, 60)
        .add("Geschl", FieldType::Alpha, 1, true)
        .add("Rel", FieldType::Alpha, 2)
        .add("GebDat", FieldType::Alpha, 10)
        .add("GD", FieldType::Alpha, 1)
        .add("GebDat2", FieldType::Alpha, 10)
        .add("GebOrt", FieldType::Alpha, 40)
        .add("GO", FieldType::Alpha, 1)
        .add("TaufDat", FieldType::Alpha, 10)
        .add("TD", FieldType::Alpha, 1)
        .add("TaufOrt", FieldType::Alpha, 40)
        .add("TO", FieldType::Alpha, 1)
        .add("TaufPat", FieldType::Alpha, 200)
        .add("SterDat", FieldType::Alpha, 10)
        .add("SD", FieldType::Alpha, 1)
        .add("SterDat2", FieldType::Alpha, 10)
        .add("SterOrt", FieldType::Alpha, 40)
        .add("SO", FieldType::Alpha, 1)
        .add("BestDat", FieldType::Alpha, 10)
        .add("BD", FieldType::Alpha, 1)
        .add("BestOrt", FieldType::Alpha, 40)
        .add("BO", FieldType::Alpha, 1)
        .add("TodesUrs", FieldType::Alpha, 255)
        .add("Quellen", FieldType::Alpha, 100)
        .add("Herkunft", FieldType::Alpha, 60)
        .add("Signatur", FieldType::Alpha, 20)
        .add("VSig", FieldType::Alpha, 20)
        .add("Status", FieldType::Alpha, 20)
        .add("Forscher", FieldType::Alpha, 20)
        .add("Punt", FieldType::Alpha, 4)
        .add("FstDate", FieldType::Alpha, 10)
        .add("ActDate", FieldType::Timestamp)
        .add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
        .addIndex("InxVater", "Vater", db::ixCaseInsensitive)
        .addIndex("InxMutter", "Mutter", db::ixCaseInsensitive);
    return d;
}

db::TableDef ehenDef() {
    db::TableDef d;
    d.add("EN", FieldType::AutoInc, 0, true)
        .add("PNM", FieldType::Integer, 0, true)
        .add("ENrM", FieldType::SmallInt, 0, true)
        .add("PNF", FieldType::Integer, 0, true)
        .add("ENrF", FieldType::SmallInt, 0, true)
        .add("A", FieldType::Alpha, 1)
        .add("V", FieldType::Alpha, 1)
        .add("Datum", FieldType::Alpha, 10)
        .add("D", FieldType::Alpha, 1)
        .add("Datum2", FieldType::Alpha, 10)
        .add("Ort", FieldType::Alpha, 40)
        .add("O", FieldType::Alpha, 1)
        .add("Text", FieldType::Alpha, 100)
        .add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "EN", db::ixPrimary | db::ixUnique)
        .addIndex("InxMann", "PNM;ENrM", db::ixCaseInsensitive)
        .addIndex("InxFrau", "PNF;ENrF", db::ixCaseInsensitive);
    return d;
}

db::TableDef lebPhasenDef() {
    db::TableDef d;
    d.add("PN", FieldType::Integer, 0, true)
        .add("Folge", FieldType::SmallInt)
        .add("Art", FieldType::Alpha, 4)
        .add("Vorzug", FieldType::Alpha, 1)
        .add("vonDatum", FieldType::Alpha, 10)
        .add("V", FieldType::Alpha, 1)
        .add("bisDatum", FieldType::Alpha, 10)
        .add("B", FieldType::Alpha, 1)
        .add("Lebensph", FieldType::Alpha, 255)
        .add("Ort", FieldType::Alpha, 40)
        .add("O", FieldType::Alpha, 1)
        .add("Zusatz", FieldType::Alpha, 60)
        .add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "PN;Folge", db::ixPrimary | db::ixUnique);
    return d;
}

db::TableDef verbundDef() {
    db::TableDef d;
    d.add("VN", FieldType::AutoInc, 0, true)
        .add("PN", FieldType::Integer, 0, true)
        .add("PNV", FieldType::Integer, 0, true)
        .add("EN", FieldType::Integer, 0, true)
        .add("Art", FieldType::Alpha, 4, true)
        .add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "VN", db::ixPrimary | db::ixUnique)
        .addIndex("InxA", "PN;Art")
        .addIndex("InxB", "PNV;Art")
        .addIndex("InxC", "EN;Art");
    return d;
}

db::TableDef medienDef() {
    db::TableDef d;
    d.add("PN", FieldType::Integer, 0, true)
        .add("Folge", FieldType::SmallInt, 0, true)
        .add("Art", FieldType::Alpha, 4)
        .add("Vorzug", FieldType::Alpha, 1)
        .add("Datum", FieldType::Alpha, 10)
        .add("D", FieldType::Alpha, 1)
        .add("Datei", FieldType::Alpha, 100)
        .add("Text", FieldType::Alpha, 200);
    d.addIndex("PrimaryIndex", "PN;Folge", db::ixPrimary | db::ixUnique);
    return d;
}

const QStringList& familyTableNames() {
    static const QStringList names = {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db",
                                      "Medien.db"};
    return names;
}

db::TableDef familyTableDef(const QString& tableName) {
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
        names.append(db::quoteIdent(f.name));
        marks.append(QStringLiteral("?"));
    }
    raw::Statement insert(c.handle(), QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                                          .arg(names.join(','), marks.join(',')));
    c.exec(QStringLiteral("BEGIN"));
    try {
        const int rows = rowCount(data, tableName);
        qint64 lastAutoInc = 0;
        bool hasAutoInc = false;
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < def.fields.size(); ++i) {
                const QVariant v = rowValue(data, tableName, row, i);
                if (def.fields[i].type == FieldType::AutoInc) {
                    hasAutoInc = true;
                    lastAutoInc = std::max(lastAutoInc, v.toLongLong());
                }
                raw::bindValue(insert.handle(), i + 1, def.fields[i], v);
            }
            insert.step();
            insert.reset();
        }
        // The table continues numbering behind the rows put in here.
        if (hasAutoInc)
            c.exec(QStringLiteral("INSERT OR REPLACE INTO vln_info(key, value) VALUES('autoinc_next', %1)")
                       .arg(lastAutoInc + 1));
        c.exec(QStringLiteral("COMMIT"));
    } catch (...) {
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
    for (const QString& name : familyTableNames())
        writeFamilyTable(folder, name, data, mode);
}

}  // namespace benchgen
