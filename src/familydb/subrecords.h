#pragma once
// The rules the database applies to a person's life phases and media as they are inserted
// and stored, wherever the insert comes from (the grid, a paste, a service): a new row gets
// the person shown (the current Ahnen.db row) and the next `Folge` (9 for the first, else
// the last + 3); the first life phase becomes the preferred one ("X"). A medium is
// normalised when stored (date with its day padded, qualifier lower case, `Art` upper case
// or taken from the file, `Vorzug` upper case). None of this runs while the database is
// busy (bulk work sets every field itself). An empty person date is stored in its one form
// by every post, busy or not.

#include <QString>

namespace db {
class Table;
}
namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace familydb {

// Subscribes the rules to the database's LebPhasen.db and Medien.db, and the one stored form
// of an empty date to its Ahnen.db; installed once by the database.
void WatchSubRecordEdits(FamilyDatabase& db);

// Writes every person date field of the current row (GebDat, TaufDat, SterDat, BestDat and
// the second dates where the table has them) that holds an empty form in the one stored form
// of the empty date (EmptyStoredDate), so that every reader and list that looks for "no date"
// finds it. The row must be in edit or insert state; fields holding a date are not touched.
void StoreEmptyPersonDatesInOneForm(db::Table& persons);
// True for the names of those fields.
bool IsPersonDateField(const QString& field);

}  // namespace familydb
