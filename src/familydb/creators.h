#pragma once
// Creators of the lookup tables that belong to the lookup windows (the places window and
// the lookup window create them with their own table components). With show set they
// report "Tabelle <name> in <folder> generiert".

#include <QString>

namespace db { class Table; }

namespace familydb {

void OrteNeu(const QString& folder, bool show);
void BerufeNeu(const QString& folder, bool show);
void FNamenNeu(const QString& folder, bool show);
void VNamenNeu(const QString& folder, bool show);
void TodesUrsNeu(const QString& folder, bool show);

// Creates the table `name` in `folder` with the layout the program defines for that name,
// through the given table component (which keeps the new folder and name). Replaces an
// existing file of that name.
void createProgramTable(db::Table& component, const QString& folder, const QString& name);

// The report of a creator: "Tabelle <name> in\r\n\r\n<folder>\r\n\r\ngeneriert" (or
// "existiert bereits").
QString creatorReport(const QString& name, const QString& folder, bool created);

}  // namespace familydb
