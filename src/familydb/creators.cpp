// Creating a table of the program's own layout through a table component, and the
// creators' report.

#include "familydb/creators.h"

#include "familydb/globals.h"
#include "familydb/schema.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace familydb {

QString creatorReport(const QString& name, const QString& folder, bool created) {
    return QStringLiteral("Tabelle ") + name + QStringLiteral(" in") + QStringLiteral("\r\n\r\n") + folder +
           QStringLiteral("\r\n\r\n") + (created ? QStringLiteral("generiert") : QStringLiteral("existiert bereits"));
}

void createProgramTable(db::Table& component, const QString& folder, const QString& name) {
    db::TableDef def;
    if (!definitionFor(name, def))
        throw db::DbError(db::ErrorKind::General, QStringLiteral("Keine Tabellendefinition für ") + name);
    component.close();
    component.setDatabaseName(folder);
    component.setTableName(name);
    component.setDefinitionForCreate(def);
    component.createTable();
}

}  // namespace familydb

