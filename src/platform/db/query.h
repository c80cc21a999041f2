#pragma once
// Local SQL over table files: the program's query object.
//
// A Query has a folder (setDatabaseName) against which the table names of its statement
// are resolved ("Ahnen.db", Ahnen, or a quoted full path; a file is found without regard
// to the case of its name), and an SQL text in the dialect described in sqldialect.h. It
// runs on its own SQLite connection with the named files attached (at most
// maxAttachedTables() different files per statement; more raise DbError(Sql)).
//
//   Query q;
//   q.setDatabaseName(folder);
//   q.setSql("SELECT A.PN, E.EN FROM \"Ahnen.db\" A, \"Ehen.db\" E WHERE A.PN = E.PNM AND A.FName = :n");
//   q.setParam("n", "Müller");   // bound, never pasted into the text
//   q.open();
//   for (; !q.eof(); q.next()) ... q.value("EN").toInt() ...
//
// Rules:
// - Blank values: the layer stores an empty Alpha or Memo value as '' (never NULL). In
//   local SQL "x IS NULL" is true when x is blank - NULL, or empty text - and
//   "x IS NOT NULL" when it is not, so the two tests mean "empty" and "not empty" for
//   every field type. Comparisons with '' find the empty texts as well.
// - Text compares case-sensitively ('=' and LIKE); UPPER/LOWER serve case-insensitive
//   searches. ORDER BY sorts text in German order ("Muller" < "Müller" < "Mumm").
// - SELECT results are read with a forward cursor (first, next, eof); recordCount() counts
//   the rows once per opening. Result columns keep the names SQLite gives them (the field
//   name for a plain field, the alias, or the expression as written); a repeated name gets
//   "_1", "_2", ..., so that stored queries find each column under one name.
// - INSERT and UPDATE store values as the table does: Alpha cut to its size, AutoInc
//   numbers assigned from the table's counter, required fields checked (RequiredField),
//   unique indexes enforced (KeyViolation); the whole statement takes effect or none of it.
// - ALTER TABLE, CREATE TABLE and DROP TABLE become the structure operations of
//   structure.h (the table must not be open in this program).
// - Statements that change a table work while the table is open in this program through a
//   Table (same-process sharing); the Table shows the change after its refresh(). While
//   such a Table holds an open transaction on the file, a write raises DbError(InUse).
// - A Query keeps its files attached (and marked as in use by this program) from prepare()
//   or open() until close(). execSql() releases them when the statement is done, unless
//   the query was prepared explicitly (prepare once, run many times with new parameter
//   values, close at the end).

#include "platform/db/dberror.h"
#include "platform/db/sqldialect.h"
#include "platform/db/tabledef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

// True for the error of a statement ended through the cancel check.
bool isCancelled(const DbError& error);

class Query {
public:
    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // ---- where and what
    void setDatabaseName(const QString& folder);
    QString databaseName() const;
    // A table reference that names `reference` (its file name without regard to case, ".db"
    // optional, no folder) stands for the file at `path` instead of the one in the folder:
    // a statement names the places table of another folder without its path ever being
    // written into the text. Kept until clearTableMap() or another folder is set.
    void mapTable(const QString& reference, const QString& path);
    void clearTableMap();
    // The statement text (closes the query when it changes). Lines are joined by "\n".
    void setSql(const QString& text);
    void setSqlLines(const QStringList& lines);
    void addSqlLine(const QString& line);
    void clearSql();
    // Takes over the folder, the table map, the text and the parameter values of `other`,
    // not its result: a second reader of the same statement that leaves the cursor of
    // `other` (and the grid that follows it) where it stands.
    void copyStatementFrom(const Query& other);
    QString sql() const;
    QStringList sqlLines() const;

    // ---- parameters (":name" or "?"), known after setSql, in order of first appearance
    int paramCount() const;
    QStringList paramNames() const;
    // Values stay set until the text changes or clearParams(). Unknown name: DbError(Sql).
    void setParam(const QString& name, const QVariant& value);
    void setParam(int index, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    // ---- running
    // Translates the text, checks and attaches its tables and compiles it.
    void prepare();
    void unprepare();
    bool isPrepared() const;
    // Runs a SELECT and stands on its first row (eof when there is none).
    void open();
    // Asked again and again while a statement runs (opening, counting, reading, executing):
    // true ends the statement with a DbError that isCancelled() recognises; a statement that
    // changes tables is then rolled back whole. Empty: statements run to their end.
    void setCancelCheck(std::function<bool()> check);
    // Runs any other statement (a SELECT is run and discarded).
    void execSql();
    void close();
    bool isActive() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int rowsAffected() const;
    SqlStatementKind statementKind() const;
    // True when the prepared statement only reads: the SQL engine's own judgement of the
    // compiled statement (sqlite3_stmt_readonly), never a search in the text. Structure
    // statements (ALTER, CREATE, DROP TABLE) are never read-only. Prepares when needed.
    bool isReadOnly() const;

    // ---- the result
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const;
    int recNo() const;  // 1-based position of the current row, 0 at eof of an empty result
    int recordCount();
    int fieldCount() const;
    QString fieldName(int column) const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent
    bool hasField(const QString& name) const;
    // The description of a result column: the source field's type and size for a plain
    // field of a table (named as the column; AutoInc read as Integer), otherwise guessed
    // from the current row's value (Integer, Number, Alpha 255, Blob).
    FieldDef fieldDef(int column) const;
    // True when the column is a plain field of a table (its description is that field's).
    bool isSourceField(int column) const;

    // Values of the current row, typed by the source field (QString, int, double, bool,
    // QDate, QDateTime, QByteArray); a blank text reads as "". FieldNotFound for an
    // unknown name, InvalidState when not open or at eof.
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    QString asString(const QString& name) const;  // numbers in C form, dates as dd.MM.yyyy
    int asInteger(const QString& name) const;     // blank or not a number -> 0
    double asFloat(const QString& name) const;    // blank or not a number -> 0
    bool isNull(const QString& name) const;       // blank (an empty text counts as blank)

    // The most files one statement can name.
    static int maxAttachedTables();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Runs one statement that returns no rows in folder (the program's ExecSQL pattern).
// Returns the number of rows changed.
int execSqlStatement(const QString& folder, const QString& sql, const QVariantList& params = {});

}  // namespace db
