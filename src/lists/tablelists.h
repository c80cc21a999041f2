#pragma once
// Any table as a list: an RTF table with one column per field in the open report, or
// delimited text (tab-separated by default) in the open text output file. The SQL and query
// windows, the appendices and the table-list menu items hand a table and these options to
// the same service.
//
// Every value is data: the RTF writer escapes it (names with emphasis marks through the
// name markup; only a run table the program fills itself may name columns of its own RTF), the text writer quotes separator, quote and line breaks so that a spreadsheet
// or a CSV reader gets the value back, and, unless "TabellenListe: Formelzeichen roh ausgeben"
// is set (it is off by default), a value beginning with "=", "+", "-", "@" or a tab gets a leading
// apostrophe so that a spreadsheet shows it instead of computing it. A table of more fields
// than the writers lay out is refused with a message, nothing written.

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace lists {

namespace options {
inline const QString mTLMemo = QStringLiteral("mTLMemo");          // "TabellenListe mit Memofeld"
inline const QString mTLgenZeich = QStringLiteral("mTLgenZeich");  // "TabellenListe mit genealog. Zeichen * + oo"
// "TabellenListe: Formelzeichen roh ausgeben": off (the default), values that a spreadsheet
// would compute get a leading apostrophe.
inline const QString mTLFormelRoh = QStringLiteral("mTLFormelRoh");
inline const QString MusikBox = QStringLiteral("MusikBox");        // "Meldungen mit Audio-Untermalung"
}  // namespace options

// Report code of the portrait table ("Hochformat"); any other code is the wide table.
inline constexpr int TableListPortrait = 19;
// The most fields a table list lays out.
inline constexpr int TableListMaxFields = 100;
// Rows after which the writers ask whether to go on.
inline constexpr int TableListRtfAskAfter = 1000;
inline constexpr int TableListTextAskAfter = 2500;

// The message for a table of too many fields.
QString TooManyFieldsMessage(int fields);

// The weight of each field (all fields, printed or not): by name and size, 8 for every field
// of an empty table.
QList<int> TableListColumnWeights(db::Table& table, int reportCode);
// The alignment word of a column: "\qr " for dates, numbers and ages; "\ql " for a left column
// after a right one; else empty.
QString TableColumnAlignment(const QString& fieldName, bool previousRight);

// A value for a delimited text file: program markup (RTF words, braces, protected blanks) is
// removed from values that carry it; a value with the separator, a quote or a line break is
// enclosed in quotes (quotes doubled); with `guardFormula` a value beginning with "=", "+",
// "-", "@", a tab or a carriage return gets a leading apostrophe.
QString CsvQuote(const QString& value, const QString& separator, bool guardFormula = true);

struct TableListOutcome {
    bool written = false;  // false: refused (too many fields) and nothing written
    int rows = 0;          // data rows written
};

// The table from its first row as an RTF table into the open report; `title` (data text) as a
// centred heading when not empty. With `closeReport` the report file is closed afterwards.
// The columns named in `rtfColumns` hold RTF the program built from escaped data (a run
// table of its own, such as the triple numbers' bold names) and are written as they stand.
// A whole number of a number field is written in integer digits in both writers.
TableListOutcome WriteTableAsRtf(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table, int reportCode,
                                 bool closeReport, const QString& title, const QStringList& rtfColumns = {});
// The table from field `firstField` (1-based) on as delimited text into the open text output
// file: a header line of the field names, one line per row, an empty line at the end.
TableListOutcome WriteTableAsText(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table, int firstField,
                                  const QString& title, const QString& separator = QStringLiteral("\t"));

// Any table into a report file of its own (portrait table, the table's name as title), for
// the windows and runs that offer to list a table; above 500 rows only after "Möchten Sie
// wirklich <n> Einträge auslisten??". The report is closed (and shown) afterwards; a report
// that did not open (file dialog cancelled) writes nothing.
TableListOutcome PrintTableList(reports::ReportOutput& out, ui::Interaction& ui, db::Table& table);

}  // namespace lists
