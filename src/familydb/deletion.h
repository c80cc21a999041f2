#pragma once
// Deleting a person with everything that refers to it: the person's row in Ahnen.db, the
// parent links of its children, its side of every marriage (a marriage left without
// anybody is deleted), its life phases, media and connections, and its numbers in every
// Kekule table of the database folder. All of it is one transaction: a failure on the way
// leaves every table as it was.
//
// Every reference is cut by person number, whatever the person's recorded sex: a child's
// father and mother link, both sides of a marriage and every ordinal are searched. A person
// whose sex is neither "m" nor "f" therefore loses exactly the links that name it, and a
// marriage row keeps its other partner.

#include "familydb/familydatabase.h"

#include <functional>


namespace familydb {

// Every table is a file of its own and commits on its own. Before the commits the person's
// number is written to a journal in the database folder, and Ahnen.db commits first: a
// crash before that commit leaves every table as it was, a crash after it leaves only rows
// that name a person who no longer exists. The next opening finishes such a delete from
// the journal (FinishPendingDelete), which is safe to repeat.
inline const QString kDeleteJournal = QStringLiteral("Loeschen.jnl");

// Deletes person pn (see above). False when there is no such person or the delete failed;
// a failure is reported and nothing is changed. Ahnen.db stands afterwards on the row that
// followed the deleted one.
bool DeletePerson(FamilyDatabase& db, int pn);

// At opening: finishes a delete that the journal names and the program did not end (the
// person's row is gone): the person's marriages, life phases, media, connections and
// Kekule numbers are removed as DeletePerson removes them. When the person still exists
// nothing was committed and the journal is only removed. False when a journal remains.
bool FinishPendingDelete(FamilyDatabase& db);

// Called after each table of a delete has committed, with the table's name: tests stop the
// program there to show that a delete survives a crash. Nothing is installed in the program.
using DeleteCommitObserver = std::function<void(const QString& table)>;
void SetDeleteCommitObserver(DeleteCommitObserver observer);

}  // namespace familydb
