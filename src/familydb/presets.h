#pragma once
// The presets of new persons: which fields a new relative takes over from the person the
// entry started from, per kind of new person. The marks are the settings' grid of seven
// columns (father, mother, partner, child, sibling, connected person, single person) by
// sixteen rows, held column by column; a marked cell holds "X".

#include "familydb/editing.h"

#include <QStringList>

namespace familydb {

inline constexpr int kPresetColumnCount = 7;
inline constexpr int kPresetRowCount = 16;

// The column (1..7) of a kind of new person; 0 for no kind. Connected persons of the person
// and of a marriage share column 6, a single person has column 7.
int PresetColumn(int kind);
// Whether the cell of column and row (both 1-based) is marked.
bool PresetMarked(const QStringList& marks, int column, int row);
// The row headings (row 1..16) and column headings (1..7) of the grid.
QString PresetRowHeading(int row);
QString PresetColumnHeading(int column);

// Sets the marked fields of the new person (Ahnen.db inserting) from the snapshot. Answers
// whether a life phase is to be preset (a row 13 to 15 is marked). Nothing when Ahnen.db is
// not inserting.
bool ApplyPresetToPerson(FamilyDatabase& db, const QStringList& marks, int kind, const PersonSnapshot& snapshot);
// After the new person pn was posted: a preferred life phase with the marked parts of the
// snapshot's life phase. Stored only when the snapshot has a life phase or its place; a
// failed post is cancelled. Answers whether a row was stored.
bool ApplyPresetToLifePhase(FamilyDatabase& db, const QStringList& marks, int kind, const PersonSnapshot& snapshot,
                            int pn);
// The next sequence number of a sub-record of pn (Folge of LebPhasen.db, Medien.db): 9 for
// the first, then the highest + 3.
int NextFolge(db::Table* table, int pn);

}  // namespace familydb
