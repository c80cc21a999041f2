#pragma once
// Which rows of the marriage and children grids lead to further descendants: the keys the
// grid colours its rows by. Read through second cursors, so the page's tables stay where
// they are.

#include <QList>
#include <QString>
#include <QStringList>

namespace familydb {
class FamilyDatabase;

// One row of the marriage grid.
struct MarriageRow {
    int en = 0;
    int pnm = 0;
    int pnf = 0;
    QString v;  // the union mark; "X" on the couple's main record
};

// The EN of each couple record marked "X" whose couple has a child.
QStringList MarriageDescendantMarks(FamilyDatabase& db, const QList<MarriageRow>& rows);
// For each child: its PN when someone has it as a parent, else "-" + PN when it has a
// marriage (but no children); nothing for others.
QStringList ChildDescendantMarks(FamilyDatabase& db, const QList<int>& childPns);

// The colour of a row: 1 has descendants (light yellow), 2 married without children (light
// cyan), 0 anything else (light green).
int DescendantMarkKind(const QStringList& marks, const QString& key);

}  // namespace familydb
