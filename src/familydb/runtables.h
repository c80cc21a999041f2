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

// Scratch of runs that may be killed on the way: the site run's tables in the database
// folder, and the scratch folder an import makes there (kImportScratchPrefix + its process
// id). A run holds its scratch while it lives (the table layer's lock on a table in use; a
// lock on the scratch folder, see LockScratchFolder), and the kernel drops the hold when the
// process dies, however it dies.
inline const QStringList kSiteScratchTables = {QStringLiteral("_Auxi.db"), QStringLiteral("_WorkScr.db")};
// Work tables of other runs that no run keeps beyond its end: the place descriptions' display
// table and the XML import's cross-reference table.
inline const QStringList kRunScratchTables = {QStringLiteral("_Pers_Orte.db"), QStringLiteral("_Work.db")};
inline const QString kImportScratchPrefix = QStringLiteral(".import-");
// Holds the scratch folder `path` for the caller's run: a descriptor to close when the run
// ends (-1 when the folder cannot be held).
int LockScratchFolder(const QString& path);
// At opening: removes the scratch that no living run holds, and the temporary files of the
// table layer that a killed process left in the folder (db::removeFolderStructureLeftovers). Links are never followed; a
// link in a scratch name is left alone. Answers the names removed.
QStringList ClearAbandonedScratch(const QString& databaseDir);

}  // namespace familydb
