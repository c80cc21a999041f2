#pragma once
// Creating a table of the program's own layout through a table component.

#include <QString>

namespace db {
class Table;
}

namespace familydb {

// Creates the table `name` in `folder` with the layout the program defines for that name,
// through the given table component (which keeps the new folder and name). Replaces an
// existing file of that name.
void createProgramTable(db::Table& component, const QString& folder, const QString& name);
// The same for a work table that is rebuilt at every open: made without disk syncs.
void createWorkTable(db::Table& component, const QString& folder, const QString& name);
// The report of a creator: "Tabelle <name> in\r\n\r\n<folder>\r\n\r\ngeneriert" (or
// "existiert bereits").
QString creatorReport(const QString& name, const QString& folder, bool created);

}  // namespace familydb
