#pragma once
// What the reload window does with its table beyond searching: switching to another reload
// table of the folder, rebuilding the table's indexes, taking a reload record's id,
// coordinates and codes over into a places record, and the texts "Kopieren" puts on the
// clipboard. The routines take the open tables and show nothing.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace places {

// The message when a reload table chosen is not in the folder.
QString MissingReloadTableMessage(const QString& path);

// Points reload at the table name of folder and opens it in the order "Ort;Zusatz" without
// filter. False when the file does not exist (the table then stays closed); an engine
// error while opening leaves it closed in primary order and is passed on.
bool OpenReloadFile(db::Table& reload, const QString& folder, const QString& name);

// Drops every index of the reload table and builds them anew: the primary index on lfdNr,
// or on "Ort;Zusatz" when the table has no lfdNr; with place ids the case-insensitive
// orders "Sindex0" (id), "Sindex1" ("Ort;PLZ") and "Sindex2" ("Ort;Zusatz"). A failing index
// is left out. The table is open again afterwards, exclusively, in the order "Ort;Zusatz".
void RebuildReloadIndexes(db::Table& reload);

// "GOV-Werte einfügen": the reload table's current id and coordinates into the current
// record of orte, its postcode and codes only where orte's are empty; the record's status
// becomes "8" and the stamp of today. False (and nothing changed) when either table has no
// place ids or one of them has no current record; a failed post is cancelled and passed on.
bool TakeOverReloadValues(db::Table& orte, db::Table& reload, const QDate& today);

// The text "Kopieren" puts on the clipboard: the display form of the current record; tag 1
// with country code and postcode in front, tag 2 also with the territory at the end.
QString ReloadCopyText(db::Table& reload, int tag);

}  // namespace places
