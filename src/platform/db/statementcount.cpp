/*
 * Counts statements and transactions through SQLite's trace hook. attachStatementCounter installs
 * onStatement on a connection, and the callback adds to two process-wide atomic totals that the
 * getters read.
 */
#include "platform/db/statementcount.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace db {

namespace {

std::atomic<bool> counting{false};
std::atomic<qint64> statements{0};
std::atomic<qint64> transactions{0};

bool startsWith(const char* text, const char* word) {
    return sqlite3_strnicmp(text, word, int(std::strlen(word))) == 0;
}

int onStatement(unsigned, void*, void* statement, void* sql) {
    // A trigger's statements arrive as comments ("-- ..."): they belong to the statement
    // that fired them.
    const char* text = static_cast<const char*>(sql);
    if (text && text[0] == '-' && text[1] == '-')
        return 0;
    statements.fetch_add(1, std::memory_order_relaxed);
    if (!text)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const bool ends = startsWith(text, "COMMIT") || startsWith(text, "END") || startsWith(text, "ROLLBACK");
    // A statement that starts in autocommit mode gets its own transaction. BEGIN, three SELECTs
    // and COMMIT add 5 statements and 1 transaction; the three SELECTs alone add 3 and 3. COMMIT,
    // END and ROLLBACK never open one.
    if (startsWith(text, "BEGIN") || (!ends && stmt && sqlite3_get_autocommit(sqlite3_db_handle(stmt))))
        transactions.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace

void setStatementCounting(bool on) { counting.store(on); }
bool statementCounting() { return counting.load(); }
qint64 statementCount() { return statements.load(std::memory_order_relaxed); }
qint64 transactionCount() { return transactions.load(std::memory_order_relaxed); }
void resetStatementCount() {
    statements.store(0);
    transactions.store(0);
}

// The switch is read only here, so a connection already attached goes on counting after counting
// is turned off.
void attachStatementCounter(sqlite3* connection) {
    if (counting.load() && connection)
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, onStatement, nullptr);
}

}  // namespace db
