#pragma once
// The split of large index groups: a group of a name table ("_Auxi.db" layout) that holds
// more than 250 persons is cut into sub-groups of at most 249, each named by the sort key
// up to its given name ("Berg !Anna") so that the index pages can break between them. The
// person index of a site and the index pages of its classes share it.

#include "platform/db/table.h"

#include <QHash>
#include <QList>
#include <QString>

namespace familydb { class FamilyDatabase; }

namespace html {

// Replaces every row of `names` whose Anz is above the limit by its sub-groups, counting
// the rows of `persons` (a result or class table with PN and Sort, reordered by Sort) that
// the privacy filter lets through. Sub-groups of the same given name stay apart by a
// running number; every sub-group keeps the group's entry number.
void SplitLargeNameGroups(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons);

// One row of a person table as the index pages list it.
struct IndexGroupRow {
    db::Bookmark row;
    int pn = 0;
    double kek = 0;
    int num = 0;     // the row's group number (Num), 0 when the table has none
    bool shown = false;  // the privacy filter lets the person through
};

// The rows of a person table by the name-table row they belong to, each list in the table's
// order: `groups` by the Name of the group whose key equals the row's group key (found through
// the name table's own key, so that a key that differs from another only by an accent or by
// letter case has its own group), `cut` by the group key of rows whose group the name table
// no longer holds because it was cut into sub-groups. The Sort order cannot be walked from a
// group's first row to its end instead: it sorts "Jiménez" with "Jimenez", so the rows of two
// such groups interleave.
struct IndexGroupRows {
    QHash<QString, QList<IndexGroupRow>> groups;
    QHash<QString, QList<IndexGroupRow>> cut;
};
IndexGroupRows CollectIndexGroupRows(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons);

}  // namespace html
