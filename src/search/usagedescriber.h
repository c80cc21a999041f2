#pragma once
// How the usage display words a person's row: the name, the short life dates as the
// reports give them and the sort key of the lists (normalised surname, given names, birth).

#include "search/usagesearch.h"

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace search {

// The wording of the program's reports. Each describer made reads the person through the
// family database's own person table, which it leaves on that person; the caller shows its
// person again. The report context and the list work tables are made once per describer,
// that is once per search, not once per row.
UsageDescriberMaker UsageDescriberFor(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

}  // namespace search
