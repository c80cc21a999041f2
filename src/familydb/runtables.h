#pragma once
// Work tables that a long run (an import) creates in the database folder and drops at its
// end. The run names them in a journal beside the tables before it creates them and removes
// the journal when it has dropped them; a run that was killed leaves the journal, and the
// next opening of the database deletes the tables it names, with their SQLite journals.

#include <QString>
#include <QStringList>

namespace familydb {

inline const QString kRunTablesJournal = QStringLiteral("Arbeitstabellen.jnl");

// Writes the journal naming `tableFiles` (file names in `databaseDir`); false when it cannot
// be written.
bool BeginRunTables(const QString& databaseDir, const QStringList& tableFiles);
// The run ended: its tables are dropped or kept on purpose, the journal goes.
void EndRunTables(const QString& databaseDir);
// At opening: deletes the tables of an unfinished run and the journal. Names that are not
// a plain file name in the folder are passed over. Answers the tables deleted.
QStringList ClearUnfinishedRunTables(const QString& databaseDir);

}  // namespace familydb
