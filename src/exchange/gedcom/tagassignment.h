#pragma once
// Underscore tags the import does not know: after the first pass the user may assign each
// tag path ("INDI \ _XYZ") a field of the persons, the marriages or a new life phase, or
// leave it to be ignored. The assignment is checked here, so that a field of the persons is
// never filled from a family's line and no field outside the offered ones is written.

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace exchange::gedcom {

struct TagAssignment {
    QString path;   // the tags of the levels joined by " \ "
    QString table;  // "Ahnen.db", "Ehen.db", "LebPhasen.db"; empty: ignored
    QString field;  // the target field; empty: ignored
    bool assigned() const { return !table.isEmpty() && !field.isEmpty(); }
};

// The column titles of the assignment grid.
const QStringList& TagGridTitles();  // "GEDCOM-Feld", "=> Tabelle", "=> Vorlind-Feld"

// The fields offered for a table: every text field longer than one character and every memo.
QStringList TagTargetFields(db::Table& table);

// Whether a table fits a tag path: persons and life phases only for INDI paths, marriages
// only for FAM paths.
bool TagTableFitsPath(const QString& table, const QString& path);

// The first row whose path equals `path`, or -1.
int FindTagRow(const QList<TagAssignment>& rows, const QString& path);

// The lines of the log's closing part: per row "path<TAB> => table (field)" or
// "path<TAB> => ignoriert", with every " \ " of the path written as ":".
QStringList TagAssignmentLogLines(const QList<TagAssignment>& rows);

}  // namespace exchange::gedcom
