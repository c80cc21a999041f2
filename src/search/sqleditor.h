#pragma once
// The work of the SQL editor without its window: the three modes and their presets, running
// a text in each mode against the open database, the German messages of a failed statement,
// and the editor's .sql and .fil files.
//
// The user's own statements may change tables; that is what "andere Befehle" is for. The
// two other modes never change anything:
// - a query runs exactly one statement, and only when the SQL engine judges the compiled
//   statement read-only (never by searching the text for words);
// - a filter is one expression set on the table shown in the grid, wrapped in parentheses
//   so that a text such as "x=1) OR (1=1" cannot escape the expression it becomes part of;
//   its literals are bound by the table layer.
// A command asks first and runs as one statement that the engine applies completely or not
// at all: a failure changes nothing.

#include <QString>
#include <QStringList>

namespace db {
class DbError;
class Query;
class Table;
}  // namespace db
namespace familydb {
class FamilyDatabase;
}
namespace ui {
class Interaction;
}

namespace search {

enum class SqlEditorMode { Query, Command, Filter };

// The mode a menu kind code opens: 10-19 query, 20-29 filter, 30-39 command.
SqlEditorMode SqlEditorModeOfKind(int kind);
// The grid a menu kind shows: the filter kinds 20-28 share the grid of the query kinds.
int SqlEditorGridCode(int kind);
// The caption of a mode; the filter caption names the table file shown in the grid (empty:
// no table shown).
QString SqlEditorCaption(SqlEditorMode mode, const QString& gridTableFile = QString());

// The text a new editor starts with (the four clause keywords on lines of their own).
QStringList SqlEditorStartLines();
// The preset lines of the query kinds 11 to 15 (marriages, persons, life phases, media,
// places); empty for every other kind.
QStringList SqlEditorPresetLines(int kind);
// The commented template of the input help (kind 19).
QStringList SqlInputHelpTemplate();

struct SqlRunResult {
    bool ok = false;
    int rows = 0;         // query and filter: rows of the result; command: rows changed
    bool refused = false; // the text was refused before anything ran (or the user said No)
    QString message;      // German text of a failure (empty on success)
    bool beepOnly = false; // the text held nothing to run (only comments): a beep, no box
    bool cancelled = false; // ended by the query's cancel check (db::Query::setCancelCheck)
};

// The main window's query (Query1) on the database folder, created when there is none.
db::Query& MainQuery(familydb::FamilyDatabase& database);

// The German text of a database error met by an editor run (the engine's own words
// translated where they are known, the statement kept beside them).
QString SqlEditorErrorText(const db::DbError& error);

// The lines without a WHERE or ORDER BY keyword that nothing follows (the presets show
// them empty for the user to fill in).
QStringList WithoutEmptyClauses(const QStringList& lines);

// Query mode: the lines become the query's text; it must be one read-only SELECT. On
// success the query is open on its first row.
// With countRows false the rows are not counted (rows is -1): the caller reads the result
// once and counts as it reads.
SqlRunResult RunEditorQuery(db::Query& query, const QStringList& lines, bool countRows = true);
// Both runs stop when the query's cancel check answers true: the result is then not ok,
// cancelled, with a message, and a command has changed nothing.
// Command mode: asks "ausführen?" first; the statement must not be a SELECT. The query is
// closed afterwards.
SqlRunResult RunEditorCommand(db::Query& query, const QStringList& lines, ui::Interaction& user);
// Filter mode: the lines, joined without separator and put in parentheses, become the
// table's filter, switched on. A malformed expression leaves the former filter in force.
SqlRunResult ApplyEditorFilter(db::Table& table, const QStringList& lines);
// The expression a filter text becomes ("(" + lines joined + ")"; empty text: empty).
QString EditorFilterExpression(const QStringList& lines);

// The editor's files: one text line per editor line, UTF-8. Loading fails (false, lines
// unchanged) when the file cannot be read; saving reports a failed write.
bool LoadEditorFile(const QString& path, QStringList& lines);
bool SaveEditorFile(const QString& path, const QStringList& lines);
// The name the main grid shows for a loaded or saved file: its name up to the first "."
// and a blank.
QString EditorFileLabel(const QString& path);

}  // namespace search
