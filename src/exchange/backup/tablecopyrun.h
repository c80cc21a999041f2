#pragma once
// The table copy of the exchange window without windows: the rows of an SQL result or of a
// table into a table file (append, update, both, or created anew) or into a text file.

#include "platform/db/batchmove.h"

#include <QString>

namespace db { class Query; class Table; }

namespace exchange::backup {

enum class CopyFileType { Invalid, Table, DBase, Text };

// The type of a file by its extension, upper-cased and cut to four characters with its
// point (".txtx" counts as ".TXT"): ".DB" table, ".DBF" dBase, ".TXT" text, else Invalid.
CopyFileType copyFileType(const QString& path);

struct TableCopyResult {
    bool ok = false;
    int moved = 0;
    QString error;  // the reason when not ok (the engine's words, or the refused type)
};

// Copies every row of the source into `target`. A text target is written as comma-separated
// lines (texts in double quotes, quotes doubled), a first line naming the fields; created
// anew (copy) or appended to; it has no key, so update modes are refused. A dBase target is
// refused: this program reads and writes only its own table files and text.
TableCopyResult RunTableCopy(db::Table& source, const QString& target, db::BatchMode mode);
TableCopyResult RunTableCopy(db::Query& source, const QString& target, db::BatchMode mode);

}  // namespace exchange::backup
