#pragma once
// The list page's set work on result tables: the base set and its combination with a second
// set by union ("Vereinigungsmenge"), intersection ("Schnittmenge") or difference
// ("Restmenge"). Each operation is one statement of set SQL over the two table files (the
// local SQL of the table layer, the files attached by bound paths), so it takes effect
// whole or not at all and never walks row by row.
//
// The second table is somebody else's file: it is opened read-only, never given an index,
// and refused unless its first field is PN. A table path whose file name carries quote
// characters or other separators of the SQL dialect is refused before anything is opened.

#include <QList>
#include <QString>

namespace db { class Query; }
namespace ui { class Interaction; }

namespace search {

enum class SetOperation { Union = 0, Intersection = 1, Difference = 2 };

// Why a table chosen or dropped by the user cannot be read as a set: empty when it can.
// Refused are a missing, relative or walking ("..") path and a file name that holds a quote,
// ";", "," or a control character.
QString ForeignTablePathProblem(const QString& path);

// Combines the base set (a result table) with the second table. False, with the base set
// unchanged, after the message for an unsuitable second table ("Tabelle muß ein Feld "PN"
// als 1.Feld besitzen!") or a database error. Union adds the persons missing from the base
// set with Kek 0 and their own Sort (when the second table has one).
bool CombineResultTables(const QString& basePath, const QString& secondPath, SetOperation op, ui::Interaction& ui);

// The persons of the main window's SQL query ("aktuelle SQL-Abfrage"): every PN above 0
// once, in the query's order. The statement is read by a second reader of its own, so the
// grid that shows the query keeps its place. Empty, with *problem set to the warning, when
// there is no open query ("Keine SQL-Abfrage vorhanden!") or its rows have no PN ("SQL-Abfrage
// enthält kein Feld "PN""), or after a database error (its text).
QList<int> QueryPersonNumbers(const db::Query* query, QString* problem);

// The second set from the SQL query: the persons (each once) are written into the scratch table
// "$SQLTemp$.db" of `folder` (in one transaction), combined with the base set as
// CombineResultTables does, and the scratch table is deleted again. False, with the base set
// unchanged, after a message.
bool CombineWithPersons(const QString& basePath, const QString& folder, const QList<int>& persons, SetOperation op,
                        ui::Interaction& ui);

}  // namespace search
