#pragma once
// The result table editor's data: the rows of a result table as the editor's grid shows
// them (PN, Kekule number, block name, name, birth and death year, memo), loaded in Sort
// order, and saved back with a sort key that keeps the hand-made order ("A !00001 !").
//
// Saving is one transaction: the table's rows are replaced, its own further columns stay
// (a missing Memo column is added to the table, never by recreating it), and a person
// listed twice is refused with the message "Dublette: PN=<n> in Zeile <r>" while the other
// rows are saved. Nothing here needs a window.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace familydb { class FamilyDatabase; }
namespace ui { class Interaction; }

namespace search {

struct ResultGridRow {
    QString pn;     // column 1
    QString kek;    // column 2
    QString block;  // column 3, "Blockname"
    QString name;   // column 4, "FName, VName"
    QString birth;  // column 5, the year
    QString death;  // column 6, the year
    QString memo;   // column 7
    // The values of the table's further columns (Gen, and any column of its own), by name:
    // the grid does not show them, but saving writes them back so that a load and a save
    // lose nothing.
    QVariantMap kept;
};

// The block name of a Sort text: up to its first "!", without it all but the last character.
QString BlockNameOfSort(const QString& sort);
// The sort key of saved row r (from 1): block cut to sortSize - 9, " !", five digits, " !".
QString SavedRowSortKey(const QString& block, int row, int sortSize);

// Fills the person columns (name, years) of a row from Ahnen.db; false when the person is
// missing (the columns are left empty).
bool FillGridRow(familydb::FamilyDatabase& db, int pn, ResultGridRow& row);

struct ResultGridLoad {
    QList<ResultGridRow> rows;
    QList<int> missing;   // persons of the table not in Ahnen.db
    QString errorFile;    // the file that lists them ("" when none was written)
};
// Loads the table at `path`. Missing persons are listed in "<name>_Fehler.txt" of
// `errorFolder` and named in a warning. An empty table gives one row of `shownPn`.
ResultGridLoad LoadResultGrid(familydb::FamilyDatabase& db, const QString& path, const QString& errorFolder,
                              int shownPn, ui::Interaction& ui);

// Saves the rows with a PN into the table at `path`; answers the rows stored, -1 when the
// table could not be written (nothing changed then).
int SaveResultGrid(const QString& path, const QList<ResultGridRow>& rows, ui::Interaction& ui);

// Find in one column from row `start` (1-based over `rows`) downwards or upwards; answers the
// 1-based row found or 0.
int FindInGridColumn(const QList<ResultGridRow>& rows, int column, int start, bool down, const QString& text,
                     bool matchCase);
// Replaces the first occurrence of `text` in `cell`; false when there is none.
bool ReplaceFirst(QString& cell, const QString& text, const QString& replacement, bool matchCase);

// The cell of a grid row by column number (1..7).
QString& GridCell(ResultGridRow& row, int column);
QString GridCell(const ResultGridRow& row, int column);

}  // namespace search
