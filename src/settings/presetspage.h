#pragma once
// The grid of the page "Vor&belegungen" of the settings dialog: which fields a new person
// takes over, seven kinds of new person by sixteen rows, each cell "X" or empty.

#include <QStringList>

class QTableWidget;

namespace settings {

// Lays the grid out for the marks (column by column, as the option holds them): the
// headings of the kinds and of the fields, cells that a click toggles between "X" and
// empty. Safe to call again whenever the marks change.
void SetupPresetGrid(QTableWidget* grid, const QStringList& marks);

}  // namespace settings
