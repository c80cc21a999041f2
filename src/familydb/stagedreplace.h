#pragma once
// Replacing a group of files in a folder as one step. The new files are made complete in a
// staging folder first; then a journal naming them is written into the target folder, the
// old files are moved aside and the new ones moved in (renames only, on one file system),
// and the journal goes. A process killed at any moment leaves either the old files (no
// journal yet: the staging folder is only a leftover) or a journal that the next opening of
// the folder replays to its end. So a restored database is never half old and half new.
//
// Nothing in the target is written through: a file, a symbolic link or a folder standing
// where a new file goes is moved aside as an entry, never opened.

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb {

// Makes a fresh staging folder for a replacement in `targetDir` and answers it: inside the
// target's parent folder (so the final moves stay renames on one file system), or inside
// the target itself when the parent lies on another file system or cannot be written.
// The new files go below StagingIncoming(staging). Empty with `error` set on failure.
// An earlier interrupted replacement of the target is finished first.
QString CreateStagingFolder(const QString& targetDir, QString& error);
QString StagingIncoming(const QString& stagingDir);

// Moves every file below StagingIncoming(stagingDir) into targetDir under the same
// relative name, as described above, and removes the staging folder. A table file (.db)
// takes its old namesake's place together with the old one's journal files. Files of the
// target that have no namesake among the new ones stay. False with `error` when the
// replacement could not start (the target is then unchanged and the staging folder gone).
bool ReplaceFromStaging(const QString& stagingDir, const QString& targetDir, QString& error);

// Removes a staging folder that will not be committed.
void DiscardStaging(const QString& stagingDir);

// Called whenever a database folder is opened or read as a whole (a backup folder, an import
// source): finishes a replacement of `targetDir` that a killed process left with its journal,
// and removes staging folders of `targetDir` that never got one (their process no longer
// runs). A journal is stale when no process holds its lock, not by the id written in it.
// False when a journal remains: its replacement is running, or it could not be finished;
// the folder is then half old, half new and must not be read.
bool FinishInterruptedReplacements(const QString& targetDir);
// True when `targetDir` holds the journal of a replacement that has not ended (running, or
// killed and not yet finished): its files are then half old, half new.
bool ReplacementPending(const QString& targetDir);

// Test seam: called at every step of a staging fill and of a replacement (a test may end the
// process there). Empty in the program.
void setReplacementStepObserver(std::function<void(const char* step)> observer);
void replacementStep(const char* step);

}  // namespace familydb
