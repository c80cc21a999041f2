#pragma once
// The protocol every report-menu item follows, without any window: check what the item
// needs, open the report file of the item's report kind, and run the generator only when
// that file is really open. The window's menu handler only gathers the person shown and
// its Kekule number and starts the item.

#include "lists/ancestorlist.h"

#include <QString>

#include <functional>

namespace lists {

// Report kinds of the items built so far.
inline constexpr int ReportKindAncestorList = 4;

enum class ItemResult {
    Written,    // the list was written and its file closed
    Stopped,    // a check failed or the user declined; nothing was written
    Cancelled,  // the user stopped the run; its file is closed, its tables gone
    Failed      // an error ended the run (shown to the user); its file is closed, its tables gone
};

// The Kekule-number check: a number k above 0 must belong to the person shown; else the
// warning "Ungültige Kekule-Nummer!" and false. A person without number (k = 0) passes.
bool CheckKekuleNumber(familydb::FamilyDatabase& db, int shownPN, double k, ui::Interaction& ui);

// The title a report of the shown person is proposed under: the family name, else the
// given names; a title that leaves no usable file name becomes "Person" and the number.
QString CurrentPersonTitle(familydb::FamilyDatabase& db, int pn);

// Runs a list's generator once its report file is open: true from `write` is a written
// list; a cancel and an error are shown under the list's name ("Die Ahnenliste" ... "wurde
// abgebrochen.", "... konnte nicht erstellt werden:") and leave the run's guards to close the
// file and drop the tables.
ItemResult RunListGenerator(ListRun& run, const QString& listName, const std::function<bool()>& write);

// The protocol of the ancestor lists by Kekule number: the idle test of the tables, the
// Kekule-number check, the question about hidden persons and the generation budget, then the
// report file of `reportKind` and `write` (true when the list was written). A cancel or an
// error is shown under `listName` and leaves the run's guards to close the file and drop the
// tables. The family sheet set of the ancestors follows the same protocol.
ItemResult RunKekuleListItem(ListRun& run, int pn, double k, int reportKind, const std::function<bool()>& write,
                             const QString& listName = QStringLiteral("Die Ahnenliste"));

// Asks for the table of persons a list is made from ("Listen-Tabelle definieren", in the
// database folder, "Abfrage1.db" proposed); empty when the user cancelled.
QString ChooseListTable(ListRun& run);

// "Auswertungen" > "Ahnenlisten" > "nach Kekule-Nummern" > "NormalForm": the idle test of
// the tables, the Kekule-number check, the question about hidden persons and the generation
// budget, then the report file of kind 4 and the ancestor list of person `pn` with its
// number `k` from the main Kekule table.
ItemResult RunAncestorListItem(ListRun& run, int pn, double k);

}  // namespace lists
