#pragma once
// How the usage display words a person's row: the name, the short life dates as the
// reports give them and the sort key of the lists (normalised surname, given names, birth).

#include "search/usagesearch.h"

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace search {

// The wording of the program's reports. It reads the person through the family database's
// own person table, which it leaves on that person; the caller shows its person again.
UsageDescriber UsageDescriberFor(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

}  // namespace search
