#pragma once
// The children and connected-person lists of a person, filled into the work tables of the
// database folder: EnfTemp.db (children) and PatTemp.db (godparents, godchildren and other
// connected persons). The report, export, check, query and web-site code call these for
// every person they write, right before reading the work table, so they take the database
// only, never a window.

#include "familydb/familydatabase.h"

#include <QString>
#include <QStringList>

namespace db {
class Table;
}

namespace familydb {

// Empties EnfTemp.db and adds one row per child: with a father, the children of the father
// whose mother is `mother` (every child of his when `all`); else with a mother, her children
// whose father is `father` (0: children without a father), or all of hers. Row mode 0 fills
// PN, PNE, GebDat (stored form) and GD only; row mode 1 also names, places, death and the
// sort date. Answers the number of rows; EnfTemp.db ends on its SortDat order. Ahnen.db is
// left on its primary index (not necessarily on the person it stood on).
int FillChildren(FamilyDatabase& db, int father, int mother, bool all, int rowMode);

// Appends the current Ahnen.db person as a row of a work table (EnfTemp.db or PatTemp.db):
// PN, the other parent, the birth (baptism when the birth has no year) with its qualifier
// ("n" when a second birth date is set) and, in row mode 1, names, places, death (burial)
// in display form and SortDat, the birth as a fractional year. A row the table refuses is
// cancelled; answers whether it was stored. The table stays on the row when stored.
bool AddPersonRow(FamilyDatabase& db, db::Table& table, int rowMode, int otherParent);

// Numbers the rows 1, 2, ... in Folge in the order of SortDat; the table ends on its Folge
// order.
void NumberRowsBySortDat(db::Table& table);

// Empties PatTemp.db and fills it with the persons joined by relation `kind` to person pn
// (reverse: the persons to whom pn is joined) or, when pn is 0 or less, to marriage en.
// Answers the number of rows (0 without a row when both are 0 or less).
int FillConnectedPersons(FamilyDatabase& db, const QString& kind, bool reverse, int en, int pn);

// The godparents of pn (pn > 0), else the godchildren of godparentPn, into PatTemp.db.
int FillGodparents(FamilyDatabase& db, int pn, int godparentPn);

// Whether Verbund.db joins connectedPn by `kind` to person pn (pn > 0) or to marriage en.
bool HasConnection(FamilyDatabase& db, int pn, int en, const QString& kind, int connectedPn);

// The descendant marks of the children list in EnfTemp.db: the PN of each child who has
// children, "-" + PN of a child who is married but has none. Ahnen.db ends on shownPn and
// Ehen.db on shownPn's marriage shownEn.
QStringList MarkChildrenWithDescendants(FamilyDatabase& db, int shownPn, int shownEn);
// The EN of each couple record ("V" X) among the current Ehen.db rows that has children;
// Ehen.db ends on its first row.
QStringList MarkMarriagesWithChildren(FamilyDatabase& db);

// Kinds of relation in Verbund.db.
inline const QString kGodparentKind = QStringLiteral("PAT");

}  // namespace familydb
