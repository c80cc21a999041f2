#pragma once
// The state of the open family database that the settings files keep between runs: its
// folders, the person shown, the Kekule table in use, whether it is marked open. Folder
// values always end with "/". The settings dialog's option store is bound to the state of
// the program's database, so reading and writing the settings files reads and writes it.

#include <QString>

namespace familydb {

struct DatabaseState {
    QString DatabaseDir;     // the family tables
    QString LookupDir;       // the lookup tables
    QString PlaceReloadDir;  // reload tables of places
    QString NameReloadDir;   // reload tables of names, occupations, causes ...
    int CurrentPN = 1;       // the person shown
    QString KekTableName = QStringLiteral("Kekule.db");  // the Kekule table in use
    bool DBStatus = false;          // open (also marked in its settings file)
    bool DatabaseOpening = false;   // set while the database is being opened
};

// What the person page is doing with the open database: the relative being inserted and
// the Kekule numbers the person shown and the next person get. Not kept between runs.
struct EditingState {
    double CurrentKekule = 0;  // the Kekule number of the person shown
    double NextKekule = 0;     // the number the next person shown gets (a step or a new relative)
    int NewRelativeKind = 0;   // 1 father, 2 mother, 3 partner, 4 child, 5 sibling, 6/7 connected, 8 single
    bool InsertPending = false;  // a new relative is being typed
};

}  // namespace familydb
