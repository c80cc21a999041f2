#pragma once
// The rules the database applies to a person's life phases and media as they are inserted
// and stored, wherever the insert comes from (the grid, a paste, a service): a new row gets
// the person shown (the current Ahnen.db row) and the next `Folge` (9 for the first, else
// the last + 3); the first life phase becomes the preferred one ("X"). A medium is
// normalised when stored (date with its day padded, qualifier lower case, `Art` upper case
// or taken from the file, `Vorzug` upper case). None of this runs while the database is
// busy (bulk work sets every field itself).

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace familydb {

// Subscribes the rules to the database's LebPhasen.db and Medien.db; installed once by the
// database.
void WatchSubRecordEdits(FamilyDatabase& db);

}  // namespace familydb
