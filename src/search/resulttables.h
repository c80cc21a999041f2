#pragma once
// The services every search and list uses on a result table (a table whose first field is
// PN, with the columns Kek, Sort, Num, Gen and Memo): giving any such table the missing
// columns and indexes, choosing the target table of a search, the scratch tables
// "$SQLTemp$.db" and "$einzeilig$.db", and the frame every search shares (the search run).
//
// The result table itself is the report window's table object (the list machinery's result
// table); a run points it at the chosen file, fills it through the list machinery's
// AddResultRow and closes it. Nothing here needs a window: the family database, the
// options and the interaction seam are handed in.
//
// Safe by construction: a program table (Ahnen.db, Ehen.db, ...) is never a target; a
// target's file name holds no folder separator and no ".."; replacing a table deletes that
// table's own files (the table, its -wal, -shm and -journal), never other files sharing its
// base name (an ".ini" or ".sor" of the same name); columns and indexes are added through
// the table layer, never by SQL text.

#include "familydb/dboptions.h"
#include "settings/optionids.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Table; struct TableDef; }
namespace familydb { class FamilyDatabase; }
namespace lists { class ListRunTables; }
namespace reports { class ListWorkTables; }
namespace ui { class Interaction; }

namespace search {

inline const QString PrimaryIndexName = QStringLiteral("PrimaryIndex");
inline const QString SortIndexName = QStringLiteral("InxF2");
inline const QString SQLTempTableName = QStringLiteral("$SQLTemp$.db");
inline const QString OneLineTableName = QStringLiteral("$einzeilig$.db");
// "Datei-Vorschläge eindeutig": propose free file names.
using settings::options::mUniqFil;

// The table names a result table may not take (compared without regard to case).
const QStringList& ReservedTableNames();
bool IsReservedTableName(const QString& fileNameOrPath);

// The heading and the proposed file name for a search's default text: "%" removed; the
// heading also without "@", trimmed; the file name with umlauts and accents spelled plainly
// and other scripts transliterated ("Зыков" gives "Zykov"), quotes removed, only blanks,
// ".", digits, "@" and the letters A-Z, a-z kept, ".db" added. A text that leaves no letter
// or digit gives the person's number (when one is given) as the name.
struct TargetNames {
    QString heading;
    QString fileName;
};
TargetNames DefaultTargetNames(const QString& text, int personNumber = 0);
QString KeepFileNameChars(const QString& text);

// Why a chosen target path cannot be a result table: empty when it can. Refused are an
// empty or relative path, a file name holding "/" or "\" or being "." or "..", a path that
// walks through "..", and the names of the program's tables.
QString TargetPathProblem(const QString& path);

// Deletes a result table's own files (the table and its -wal, -shm and -journal files);
// nothing else of its folder, whatever its name. False when a file could not be deleted.
bool DeleteResultTableFiles(const QString& path);

// Gives the table (open or closed, pointed at its file) the result-table columns it lacks
// (Kek, Sort of 250 characters, Num, Gen as numbers, Memo) and the indexes "PrimaryIndex"
// (PN, primary and unique) and "InxF2" (Sort;PN, case-insensitive), keeping its own columns
// and rows; reopens it ordered by Sort when it counts as sorted, else by PN. False, with the
// table closed and the message "Tabelle ungeeignet: 1. Feld muss "PN" sein!", when its first
// field is not PN; false after a database message when it cannot be opened or changed.
bool EnsureResultTableColumns(db::Table& table, ui::Interaction& ui);

// True when the table has rows and every Sort holds "!" (the list machinery's check).
bool IsSortedResultTable(db::Table& table);

// Opens an existing table as a source of an output run: 0 (after the message) when it is
// missing ("Tabelle <path> ist nicht definiert!"), cannot be opened, is empty ("Tabelle
// <path> ist leer!") or unsuitable; otherwise ordered by Sort on its first row, and the row
// count.
int OpenListSourceTable(db::Table& table, const QString& path, ui::Interaction& ui);

// The scratch tables, created anew (an existing one replaced) in `folder` and opened.
db::TableDef SQLTempTableDef();
db::TableDef OneLineTableDef(int listKind);  // kind 19 leaves out Beruf and BerOrt
void CreateSQLTempTable(db::Table& table, const QString& folder);
void CreateOneLineTable(db::Table& table, const QString& folder, int listKind);

// What a search run needs: the database, the options, the user, and the report window's
// table objects (the result table lives there).
struct SearchContext {
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;
    ui::Interaction& ui;
    reports::ListWorkTables& work;
};

// The save dialog "Ziel-Tabelle definieren" for the table a run writes into. `defaultText`
// is the text the run's button proposes; `heading` receives the heading that follows the
// table name. On OK the path is checked (TargetPathProblem: "Unzulässiger TabellenName:"),
// and with `newTable` an existing table is replaced after the question; the path is then
// returned (and becomes the database's current result table, DatabaseState::DestFileN). Empty when refused or cancelled.
QString SelectTargetTable(SearchContext& c, const QString& defaultText, bool newTable, QString* heading = nullptr);

struct SearchRunResult {
    bool ran = false;  // false: refused or cancelled before anything was written
    QString path;      // the result table
    int rows = 0;      // its rows afterwards
};

// The search run: asks about suppressed persons, remembers the person shown and freezes the
// displays, chooses the target (new or appended), creates or opens the result table, lets
// `scan` fill it through the list machinery's AddResultRow, closes it and shows the person
// again. Status panel 1 gets the row count. The table is left closed, still pointed at.
SearchRunResult RunSearch(SearchContext& c, const QString& defaultText, bool newTable,
                          const std::function<void(lists::ListRunTables&)>& scan);
// The same with a target path given (a tool without dialog, a test): the path is checked as
// the dialog's answer would be; with `newTable` an existing table is replaced without a
// question.
SearchRunResult RunSearchInto(SearchContext& c, const QString& path, bool newTable,
                              const std::function<void(lists::ListRunTables&)>& scan);

}  // namespace search
