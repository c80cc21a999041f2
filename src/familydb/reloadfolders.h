#pragma once
// The reload folders the program itself ships (below ProgramDir) cannot be written by an
// installed program, yet the opening registers abbreviations in them. Such a folder is
// replaced by the user's own copy below the user's data folder
// (~/.local/share/Vorlind/AF_Daten/...), made on first use from the shipped tables, or with
// empty tables of the program's layouts where none are shipped. Folders the user chose
// elsewhere are used as they are.

#include <QString>
#include <QStringList>

namespace familydb {

// The reload tables of the two folders.
QStringList placeReloadTables();  // Deutschland.db, Terland.db, Spezial.db
QStringList nameReloadTables();   // BerufeNL.db, VNamenNL.db, TodesUrsNL.db, AbkuerzNL.db, Phrasen.db

// The folder to use for `folder` (ending with "/") as described above.
QString usableReloadFolder(const QString& folder, const QStringList& tables);

}  // namespace familydb
