#pragma once
// A count of the SQL statements the table layer runs, for benchmarks that show how many
// statements one row of a run costs. Counting is off unless switched on before the tables
// are opened: every connection opened while it is on reports each statement it starts
// (statements of triggers not counted separately).

#include <QtGlobal>

struct sqlite3;

namespace db {

// Switches counting on or off for connections opened from now on.
void setStatementCounting(bool on);
bool statementCounting();
// Statements started since the program began (or since resetStatementCount).
qint64 statementCount();
// Transactions begun in that time: every BEGIN, and every statement that ran outside one
// (SQLite wraps it in a transaction of its own). A loop of look-ups inside one read guard
// begins one; without the guard, one per statement.
qint64 transactionCount();
void resetStatementCount();

// Called for every connection the layer opens.
void attachStatementCounter(sqlite3* connection);

}  // namespace db
