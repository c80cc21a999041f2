#pragma once
// The record counter of the status bar ("Datensatz 3 von 120") for the person table and the
// multipurpose grid's table. A record being inserted has no position yet: it is counted as
// new beside the records there are.

#include <QString>

namespace db {
class Table;
}

namespace recordstatus {

// "" for a closed or empty table (not inserting); "Neuer Datensatz (bisher N)" while a record
// is inserted; "N Datensätze" when the position is unknown; else "Datensatz i von N".
QString RecordPositionText(const db::Table& table);

}  // namespace recordstatus
