#pragma once
// Any table as a dBase III file ("*.dbf"), the third form of the table lists beside the RTF
// table and the delimited text: one dBase field per printed field of the table (memo fields
// only with "TabellenListe mit Memofeld"), one record per row.
//
// The file states its code page in the header's language-driver byte: Windows ANSI (1252,
// byte 0x03, the default) or DOS (437, byte 0x01). A letter the code page cannot hold is
// written as "?" and counted. dBase field names hold at most ten ASCII characters: longer
// names are cut, letters outside ASCII are spelt out (ä -> AE), and a name that would repeat
// an earlier one gets a number at its end. Texts longer than their field (a memo or a long
// value) are cut at the field width and counted. The file is written whole or not at all.

#include "lists/dbffile.h"
#include "lists/tablelists.h"

#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace ui { class Interaction; }

namespace lists {

// The dBase field name for a table field name (at most 10 ASCII letters, digits and "_",
// upper case), unique among `taken`, which receives it.
QString DbfFieldName(const QString& name, QStringList& taken);

struct DbfOutcome {
    bool written = false;  // false: refused or the file could not be written; nothing left behind
    int records = 0;
    int cutValues = 0;          // values cut at their field width
    int replacedLetters = 0;    // letters the code page cannot hold, written as "?"
};

// Writes `table` from its first row into the dBase file `path` (replaced). Refuses a table of
// more than TableListMaxFields printed fields with a message; a failed write shows the file
// and the reason.
DbfOutcome WriteTableAsDbf(ui::Interaction& ui, db::Table& table, const QString& path, bool withMemo,
                           DbfCodePage codePage = DbfCodePage::Windows1252);

}  // namespace lists
