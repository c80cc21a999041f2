#pragma once
// The program's local SQL dialect and its translation into SQLite SQL.
//
// Statements name tables by their files: "Ahnen.db", Ahnen (".db" is added), a quoted full
// path ("/home/u/AF_DBank/Ahnen.db" or '/home/u/AF_DBank/Ahnen.db'), each with an optional
// alias. The translator maps every distinct file to an attached schema "vln_t<n>" (its rows
// live in the table "data" of that file) and never pastes a folder or file name into the SQL
// text: the files are attached with bound paths by the caller.
//
// Rules of the dialect (as the program's statements write it):
// - A quoted text in the FROM list (and after INSERT INTO, UPDATE, DELETE FROM, ALTER TABLE)
//   names a table; a quoted text right after "qualifier." names a column (a.'Foko-Id',
//   a."Foko-Id"); anywhere else a quoted text is a string literal, in single or double
//   quotes (Geschl="m" compares with the text m).
// - A bare name is a column (keywords of the dialect excepted); names such as A, D, Text, TO
//   work as columns. A qualifier is an alias, or a table file ("Ahnen.db".PN, Ahnen.db.PN),
//   which stands for the table's default alias, its file name without extension.
// - Parameters :name and ? are bound, never pasted; a name used twice is one parameter.
// - IS NULL / IS NOT NULL test "blank": an empty Alpha or Memo value is blank like a
//   missing number (the layer stores empty text as '', never as NULL).
// - Text compares case-sensitively (also in LIKE, with % and _); UPPER and LOWER work on
//   all letters (umlauts included, ß is kept). ORDER BY sorts text in German order.
// - Functions: UPPER, LOWER, SUBSTRING(x FROM a [FOR b]) (or SUBSTRING(x, a[, b])),
//   TRIM([LEADING|TRAILING|BOTH] [c] FROM x), EXTRACT(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND
//   FROM x), POSITION(a IN b), CAST(x AS type), CHAR_LENGTH, COUNT, MIN, MAX, SUM, AVG,
//   COALESCE, NULLIF, ABS, ROUND, REPLACE, LENGTH, LTRIM, RTRIM, IFNULL; CASE, EXISTS, IN,
//   BETWEEN, x op ANY/ALL (SELECT ...), ||, sub-selects, joins (INNER, LEFT/RIGHT/FULL
//   OUTER, CROSS), UNION/INTERSECT/EXCEPT. Other functions are refused.
// - Statements: SELECT, INSERT INTO ... VALUES/SELECT, UPDATE ... SET ... WHERE, DELETE,
//   ALTER TABLE t ADD name type / DROP name (several separated by ","), CREATE TABLE,
//   DROP TABLE. Field types: CHAR(n)/VARCHAR(n) (Alpha), SMALLINT, INTEGER, FLOAT/NUMERIC/
//   MONEY (Number), DATE, TIMESTAMP, BOOLEAN, AUTOINC, MEMO, BLOB(n, 1) (Memo),
//   BLOB(n, 2..5) and BLOB (Blob).
// - Values written by INSERT and UPDATE follow the table's rules: Alpha cut to its size,
//   empty text stored as '', AutoInc assigned, required fields checked. The translation
//   calls the SQL functions vln_fit(value, table, field) and vln_autoinc(value, table),
//   which the executing connection provides (see Query).

#include "platform/db/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

enum class SqlStatementKind { Select, Insert, Update, Delete, AlterTable, CreateTable, DropTable };

// What the translator asks about the tables a statement names.
class SqlTableResolver {
public:
    virtual ~SqlTableResolver() = default;
    // The file a table reference names (relative to the query's folder, with or without
    // ".db", or a full path). Need not exist (CREATE TABLE).
    virtual QString resolvePath(const QString& reference) = 0;
    // The description of the existing table at path (raises DbError when it is missing or
    // not a table).
    virtual TableDef definition(const QString& path) = 0;
};

struct SqlAlterAction {
    bool add = true;     // ADD field, else DROP name
    FieldDef field;      // for ADD
    QString name;        // for DROP
};

struct TranslatedSql {
    SqlStatementKind kind = SqlStatementKind::Select;
    // The SQLite text for Select, Insert, Update and Delete.
    QString sql;
    // Files the statement reads or writes; file i is attached as schema "vln_t<i+1>".
    QStringList tablePaths;
    // Parameter i of the SQLite text (written ?<i+1>) is the dialect's parameter
    // paramNames[i] ("" for a positional ?), in order of first appearance.
    QStringList paramNames;
    // The file an INSERT, UPDATE, DELETE, ALTER, CREATE or DROP changes.
    QString targetPath;
    // Index of targetPath in tablePaths for INSERT, UPDATE and DELETE (-1 otherwise).
    int targetTable = -1;
    // ALTER TABLE: the actions in order; CREATE TABLE: the new table's description.
    QList<SqlAlterAction> alterActions;
    TableDef createDef;
};

// Translates one statement (a trailing ";" is allowed). Raises DbError(Sql) with a message
// naming the place of a syntax error, FieldNotFound for an unknown field of a written table.
TranslatedSql translateSql(const QString& text, SqlTableResolver& resolver);

// Reads a field type of the dialect ("CHAR", args {30}; "BLOB", {127, 1}) into a field
// description; false when the type is unknown or its size is missing or out of range.
bool fieldDefFromSqlType(const QString& typeName, const QList<int>& args, FieldDef& out);

// The names of the parameters of a statement in order of first appearance (positional ?
// as ""), without resolving tables; raises DbError(Sql) on a lexical error.
QStringList sqlParameterNames(const QString& text);

}  // namespace db
