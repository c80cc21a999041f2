// Creating a table of the program's own layout through a table component, and the
// creators' report.

#include "familydb/creators.h"

#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QFileInfo>

namespace familydb {

// Only builds the text; whether the table was made or already existed is for the caller to say
// through created.
QString creatorReport(const QString& name, const QString& folder, bool created) {
    return QStringLiteral("Tabelle ") + name + QStringLiteral(" in") + QStringLiteral("\r\n\r\n") + folder +
           QStringLiteral("\r\n\r\n") + (created ? QStringLiteral("generiert") : QStringLiteral("existiert bereits"));
}

namespace {

// The definition is looked up before the component is touched, so an unknown name throws while the
// component still has its old table. After that the order matters: it is closed before folder and
// name change, and filePath is asked only once both are set, so that it names the new file. The
// component is not opened again here.
void createTable(db::Table& component, const QString& folder, const QString& name, db::Durability durability) {
    db::TableDef def;
    if (!definitionFor(name, def))
        throw db::DbError(db::ErrorKind::General, QStringLiteral("Keine Tabellendefinition für ") + name);
    component.close();
    component.setDatabaseName(folder);
    component.setTableName(name);
    component.setDefinitionForCreate(def);
    db::createTableFile(component.filePath(), def, durability);
}

}  // namespace

void createProgramTable(db::Table& component, const QString& folder, const QString& name) {
    createTable(component, folder, name, db::Durability::Durable);
}

void createWorkTable(db::Table& component, const QString& folder, const QString& name) {
    createTable(component, folder, name, db::Durability::Scratch);
}

}  // namespace familydb

