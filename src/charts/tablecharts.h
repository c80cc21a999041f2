#pragma once
// The source table of the table charts: any table whose first field is PN, given the result
// table's columns and read once into rows before the chart is built, so the builder holds no
// cursor of the user's table while it walks the family tables.

#include "charts/graphbuild.h"

#include <QList>
#include <QString>

namespace ui { class Interaction; }

namespace charts {

// Reads the rows of the table at `path` (in "Sort" order with bySort, else in the order the
// result-table services open it). False after a message when the table is missing, not a
// person table or empty.
bool ReadSourceTable(const QString& path, bool bySort, ui::Interaction& ui, QList<SourceRow>& rows);

// The table's name in the titles: its file name; for the successions without extension and
// without "@F ".
QString SourceTableTitleName(const QString& path, bool succession);

// The kinship words of a succession note: the second blank counted from the end (the last
// character not counted) becomes a line break when it lies after the second character.
QString SuccessionNoteWords(const QString& words);
// The memo of a succession note: its lines kept, a long line broken at the first blank from
// the 33rd character on, and again 33 characters further.
QString SuccessionNoteMemo(const QString& memo);

}  // namespace charts
