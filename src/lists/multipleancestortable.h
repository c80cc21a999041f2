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
