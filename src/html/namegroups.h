#pragma once
// The split of large index groups: a group of a name table ("_Auxi.db" layout) that holds
// more than 250 persons is cut into sub-groups of at most 249, each named by the sort key
// up to its given name ("Berg !Anna") so that the index pages can break between them. The
// person index of a site and the index pages of its classes share it.

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace html {

// Replaces every row of `names` whose Anz is above the limit by its sub-groups, counting
// the rows of `persons` (a result or class table with PN and Sort, reordered by Sort) that
// the privacy filter lets through. Sub-groups of the same given name stay apart by a
// running number; every sub-group keeps the group's entry number.
void SplitLargeNameGroups(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons);

}  // namespace html
