#pragma once
// The grid table of multiple ancestors: every person holding more than one number in a
// Kekule table, with how often, as local SQL over the table files. The table's name is
// always a quoted table name of the statement, never SQL text of its own.

#include <QStringList>

namespace lists {

// Kind 1: every multiple ancestor; kind 2: only the fatherless men among them (the top
// ancestors of male lines). The Kekule table is named by its file ("Kekule.db") or its full
// path. A name that cannot be quoted (it holds both kinds of quote) raises
// std::invalid_argument.
QStringList MultipleAncestorsSql(const QString& kekuleTable, int kind);

}  // namespace lists

namespace familydb { class FamilyDatabase; }

namespace lists {

struct ListRun;

// The answer of MultipleAncestorsSql(kekuleTable, kind) over the database folder written as
// a new table at `resultPath` (a file there before is replaced); answers its row count.
// Database errors propagate.
int WriteMultipleAncestorTable(familydb::FamilyDatabase& db, const QString& kekuleTable, int kind,
                               const QString& resultPath);

// The multiple ancestors of person `pn`: the user gives the generations ("25" proposed),
// the Kekule work table of pn is built from number 1 over them, and its multiple ancestors
// are written as above. Answers -1 without an open database or a person, when the user
// cancelled, entered no positive number or the generation budget was refused. The work table is gone afterwards and the main table
// is back on pn, also after an error.
int WriteProbandMultipleAncestorTable(ListRun& run, int pn, int kind, const QString& resultPath);

}  // namespace lists
