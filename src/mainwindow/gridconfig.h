#pragma once
// The layouts of the multipurpose grid: the column tables of the program (field, title,
// width), the nine grid configurations built from them, the width of a known field, and
// the three ways of fitting columns into the grid's width. Plain data and arithmetic, so
// the window's grid area and its tests share one definition.

#include <QList>
#include <QString>

namespace gridconfig {

struct Spalte {
    QString field;   // "" = a spare entry, never laid out
    QString title;
    int width = 1;
};

enum class ColumnTable { Marriage, Marriage2, Person, LifePhase, Media, Godparent, Place, Connected };
// The entries of a column table (12 each, 13 for Marriage2), spare entries included.
const QList<Spalte>& Columns(ColumnTable table);

enum class GridId {
    MarriageGrid, MarriageGrid2, PersonGrid, ChildrenGrid, PlaceGrid, RegionalPlaceGrid,
    LifePhaseGrid, MediaGrid, ConnectedGrid
};
struct Gitter {
    GridId id = GridId::MarriageGrid;
    QString table;        // the table the configuration shows (file name)
    int columnCount = 0;  // leading entries used
    QList<Spalte> columns;
    QString gridCaption;
    QString memoCaption;
    // The leading columnCount entries.
    QList<Spalte> used() const { return columns.mid(0, columnCount); }
};
Gitter Configuration(GridId id);

// The width the column tables give for a field name (searched in the marriage, person,
// life-phase, godparent and place tables in this order, case-sensitive); false when none
// names it.
bool KnownColumnWidth(const QString& field, int& width);

// Rounds to the nearest integer, halves to the even neighbour.
int RoundEven(double v);

// The widths of a configuration laid into a grid of the given width: every width scaled by
// (gridWidth - 44) / (sum of the widths).
QList<int> ConfigWidths(const QList<Spalte>& columns, int gridWidth);
// The date columns ("Datum", "GebDat", "VonDatum", ...) at least `dateWidth` wide, so that a
// whole date shows; what they gain is taken a pixel at a time from the widest other columns
// (none below 24 pixels), so the grid keeps its width.
QList<int> WidenDateColumns(const QList<Spalte>& columns, QList<int> widths, int dateWidth);
// Columns of a query result or another table: "Memo" gets 0, a known field its known
// width, any other its width capped at 85; then all scaled by (gridWidth - 40) / sum. With
// no columns or a zero sum the widths come back unchanged (and `ok` is false).
QList<int> FitGridWidths(const QStringList& fields, const QList<int>& widths, int gridWidth, bool* ok = nullptr);
// Columns of an external table: "Memo" gets 0, the others are capped at 250 and scaled by
// 528 / sum (1 when the sum is 0), never by less than 0.6.
double ExtTableFactor(const QStringList& fields, const QList<int>& widths);
QList<int> FitExtTableWidths(const QStringList& fields, const QList<int>& widths);

}  // namespace gridconfig
