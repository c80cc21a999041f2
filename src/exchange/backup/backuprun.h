#pragma once
// The backup and restore runs of the backup page, without windows: each chosen group is
// written into an archive (zip or tar.gz through libarchive) or copied into a backup folder,
// and read back by a restore. The database must be closed around both runs (the main window's
// commands close and reopen it). Messages go through ui::interaction().

#include "exchange/backup/archive.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange::backup {

// One backup group: its number in the run (1 tables, 2 lookup tables, 5 documents,
// 6 pictures, 7 audios, 8 videos), the folder it saves, the archive file or backup folder
// it writes, and whether it is chosen.
struct BackupGroup {
    int number = 0;
    QString sourceDir;
    QString target;
    bool chosen = false;
};

// True for the two table groups: they save the table files by the table mask, without
// subfolders; the others save every file with its subfolders.
bool isTableGroup(int number);
// The media groups (6 to 8) are always copied, also with an archiver.
bool isAlwaysCopied(int number);

// The table mask: table files with their journals, option, sort and list files.
QStringList tableMask();
// The files of a group's folder, relative to it, sorted (links are not followed).
QStringList groupFiles(const QString& sourceDir, bool tablesOnly);

struct RunResult {
    bool ok = false;
    QString written;  // the archive or folder written or read
    QString error;
};

// Backs up one group (kind: 0 copy, 1 zip, 2 tar.gz; the media groups always copy). Only
// the group's files are written: other files in the backup folder stay. An earlier backup
// of the same names (or an archive of the same name) is replaced only after the user
// agreed, and only once the new copy is complete; a failure leaves it intact. A backup
// folder that is the saved folder itself (or, for a group with subfolders, lies inside it)
// is refused.
RunResult backupGroup(const BackupGroup& group, int kind);
// Restores one group into its folder as one step: the archive or backup folder is unpacked
// or copied into a staging folder beside the group's folder (within what fits the disk and,
// for an archive, a sane unpacking ratio); a table group must hold its main tables and
// every table must pass the integrity check; then the files replace their namesakes
// together, table files with their journals (familydb/stagedreplace.h). Anything refused
// leaves the folder as it was and no staging behind.
RunResult restoreGroup(const BackupGroup& group, int kind, const ExtractLimits& limits = {});

// The whole runs with the messages of the page. `lastSave` / `lastRestore` are set (to
// "dd.MM.yyyy" + three blanks + stamp) only when the table group succeeded; otherwise they
// stay as they were. BackupData answers whether every chosen group succeeded; RestoreData
// whether the table group was chosen and every chosen group was restored.
bool BackupData(const QList<BackupGroup>& groups, int kind, const QString& stamp, const QDate& today,
                QString& lastSave);
bool RestoreData(const QList<BackupGroup>& groups, int kind, const QDate& today, QString& lastRestore,
                 const ExtractLimits& limits = {});

// The problems that stop a run before the database is closed ("Ungültige Packerangabe");
// empty when a run may start.
QString backupSettingsProblems(const QString& archiverField);

}  // namespace exchange::backup
