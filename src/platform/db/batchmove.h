#pragma once
// Batch moves: the rows of a Table or of a Query result into a table file.
//
// Modes:
// - Copy: the destination is created anew with the source's fields (a Table's field
//   descriptions, a result's column descriptions; no indexes) and filled with every row;
//   an existing destination is replaced. The new table is built under a temporary name and
//   replaces the old one only when complete, so a failure leaves the destination as it was.
//   AutoInc values of a Table source are kept (the counter continues above them).
// - Append: rows are added to an existing destination. Fields are matched by name (without
//   regard to case); source fields the destination lacks are skipped, destination fields
//   the source lacks stay blank; AutoInc fields of the destination get new numbers.
// - Update: destination rows whose primary key equals a source row's key get the source's
//   values; source rows without such a destination row are counted as not found.
// - AppendUpdate: Update, and source rows without a destination row are appended.
// Values are stored as the destination's fields want them (Alpha cut to size, ...). A row
// that cannot be stored - its key exists already in a unique index, a required field is
// blank, a value does not fit the field - is not stored and is counted, never dropped
// silently. The writes of one move run in one transaction.
// A Table source is walked in its current order, range and filter, and keeps its position;
// a Query source is run again (opened when it is closed).

#include "platform/db/tabledef.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Table;
class Query;

enum class BatchMode { Append, Update, AppendUpdate, Copy };

struct BatchMoveResult {
    int read = 0;           // source rows read
    int moved = 0;          // rows stored (appended or updated)
    int keyViolations = 0;  // rows not stored because their key exists in a unique index
    int problems = 0;       // rows not stored for another reason (required field, bad value)
    int notFound = 0;       // Update: source rows whose key the destination lacks
    QStringList messages;   // why rows were not stored (the first 100), "Satz <n>: ..."

    int notStored() const { return keyViolations + problems; }
};

struct BatchMoveOptions {
    // Called every 100 rows read and at the end, with the number of rows read.
    std::function<void(int)> progress;
};

BatchMoveResult batchMove(Table& source, const QString& destination, BatchMode mode,
                          const BatchMoveOptions& options = {});
BatchMoveResult batchMove(Query& source, const QString& destination, BatchMode mode,
                          const BatchMoveOptions& options = {});

}  // namespace db
