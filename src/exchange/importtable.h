#pragma once
// The table of the persons an import added, offered after every finished import (GEDCOM,
// GEDCOM XML and the own format): the imported persons carry the numbers after the highest
// number the database held before the run (the shift), so the table lists shift + 1 to
// shift + count.

#include <QString>

namespace familydb { class FamilyDatabase; }

namespace exchange {

// Asks whether the table is wanted and writes it where the user chooses in the save dialog
// ("Import1.db" in the database folder proposed, made unique when file proposals are to be
// unique). Nothing is asked when the run added nobody. A name of one of the program's own
// tables is refused, so that the offer can never replace a table of the family data.
// A table that cannot be written is reported as an error; the import stays. Returns the path
// written, empty when nothing was.
QString OfferImportTable(familydb::FamilyDatabase& db, int shift, int count);

}  // namespace exchange
