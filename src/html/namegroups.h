#pragma once
// The split of large index groups: a group of a name table ("_Auxi.db" layout) that holds
// more than 250 persons is cut into sub-groups of at most 249, each named by the sort key
// up to its given name ("Berg !Anna") so that the index pages can break between them. The
// person index of a site and the index pages of its classes share it.
//
// A sub-group ends where the next one's given name begins: the persons of one given name
// stay together unless they alone are more than a sub-group holds; then they, and the
// persons without a given name, are cut by count. The index writer takes the members of
// each sub-group from the same cut, so that the names of the table and the persons under
// them always agree.

#include "platform/db/table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace html {

// One sub-group of a cut group: its name in the name table, the rows it takes (indexes into
// the group's rows, in their order) and how many of them are shown.
struct NameSubgroup {
    QString name;
    QList<int> rows;
    int shown = 0;
};

// Cuts the rows of name group `group` (the sort keys of its rows in Sort order and whether
// each person is shown) into sub-groups of at most 249 shown persons. Each sub-group is
// named by the sort key up to the given name of its first shown person ("Berg !Anna"; a
// person without a given name gives "Berg !"); a name that is taken already (the second
// part of a cut given name) gets a running number as a third part ("Berg !Anna !0002").
// Rows of hidden persons stay with the sub-group around them and name none.
QList<NameSubgroup> cutNameGroup(const QString& group, const QStringList& sorts, const QList<bool>& shown);

// Replaces every row of `names` whose Anz is above the limit by its sub-groups, counting
// the rows of `persons` (a result or class table with PN and Sort, reordered by Sort) that
// the privacy filter lets through. Every sub-group keeps the group's entry number.
void SplitLargeNameGroups(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons);

// A name of the name table as an index heading shows it, from its escaped text: a sub-group
// "Berg !Anna" as "Berg  &gt; ab Anna" (the blanks around the "!" stay), the persons without
// a given name under their surname, and the further parts of a cut given name followed by
// " (Forts.)".
QString indexGroupHeading(const QString& escapedName);

// One row of a person table as the index pages list it.
struct IndexGroupRow {
    db::Bookmark row;
    int pn = 0;
    double kek = 0;
    int num = 0;     // the row's group number (Num), 0 when the table has none
    bool shown = false;  // the privacy filter lets the person through
};

// The rows of a person table by the name-table row they belong to, each list in Sort order:
// a group under the Name whose key equals the rows' group key (found through the name
// table's own key, so that a key that differs from another only by an accent or by letter
// case has its own group), the rows of a cut group under the names of its sub-groups. The
// Sort order cannot be walked from a group's first row to its end instead: it sorts
// "Jiménez" with "Jimenez", so the rows of two such groups interleave.
struct IndexGroupRows {
    QHash<QString, QList<IndexGroupRow>> groups;
};
IndexGroupRows CollectIndexGroupRows(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons);

}  // namespace html
