#pragma once
// The state of the open family database that the settings files keep between runs: its
// folders, the person shown, the Kekule table in use, whether it is marked open. Folder
// values always end with "/".

#include "familydb/globals.h"

#include <QString>

namespace familydb {

struct DatabaseState {
    QString& DatabaseDir = ::DatabaseDir;        // the family tables
    QString& LookupDir = ::LookupDir;            // the lookup tables
    QString& PlaceReloadDir = ::PlaceReloadDir;  // reload tables of places
    QString& NameReloadDir = ::NameReloadDir;    // reload tables of names, occupations, causes ...
    int& CurrentPN = ::CurrentPN;                // the person shown
    QString& KekTableName = ::KekTableName;      // the Kekule table in use
    bool& DBStatus = ::DBStatus;                 // open (also marked in its settings file)
    bool& DatabaseOpening = ::DatabaseOpening;   // set while the database is being opened
    int& GenerationOffset = ::GenerationOffset;  // added to every generation number
};

}  // namespace familydb
