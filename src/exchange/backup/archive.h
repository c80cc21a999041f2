#pragma once
// Archives of the backup through libarchive (no external program, no shell): writing a zip
// or tar.gz archive of a file list, and extracting one safely into a folder.

#include <QString>
#include <QStringList>

namespace exchange::backup {

enum class ArchiveFormat { Zip, TarGz };

// The format by the archive's file name (".tar.gz" / ".tgz": TarGz, otherwise Zip).
ArchiveFormat formatForName(const QString& archivePath);

// Writes the files `relativePaths` of `sourceDir` into a new archive at `archivePath`. The
// archive is written beside its destination under a temporary name and takes the old
// archive's place only when complete, so a failed write leaves an earlier archive intact.
// False with `error` set on failure.
bool writeArchive(const QString& sourceDir, const QStringList& relativePaths, const QString& archivePath,
                  QString& error);

// What a restore may unpack at most: an archive whose entries add up to more (a "zip
// bomb") is refused before anything lands in the target folder.
struct ExtractLimits {
    qint64 maxTotalBytes = qint64(64) * 1024 * 1024 * 1024;  // 64 GiB
    int maxEntries = 1000000;
};

// Extracts `archivePath` into `targetDir`. Every entry must be a plain file or folder with a
// relative name that stays inside the target: an absolute name, a ".." part, a link or a
// device entry refuses the whole archive. The entries are unpacked into a scratch folder
// inside the target first and moved into place only when all of them were read, so a refused,
// damaged or oversized archive writes nothing. A table file moved into place takes the place
// of the old one together with its journal files (-wal, -shm, -journal), whose contents belong
// to the old table. `extracted` receives the relative names written. False with `error` set.
bool extractArchive(const QString& archivePath, const QString& targetDir, const ExtractLimits& limits,
                    QStringList* extracted, QString& error);

// The journal files SQLite may keep beside a table file.
QStringList journalSuffixes();

}  // namespace exchange::backup
