#pragma once
// Archives of the backup through libarchive (no external program, no shell): writing a zip
// or tar.gz archive of a file list, and extracting one safely into a folder.

#include <QString>

#include <functional>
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

// What a restore may unpack at most. An archive that would unpack more is refused with a
// message, and nothing of it stays on the disk.
struct ExtractLimits {
    // A fixed upper bound; below zero: what fits the disk of the target (its free space
    // less a margin, see diskLimitFor).
    qint64 maxTotalBytes = -1;
    int maxEntries = 1000000;
    // An archive that unpacks to more than maxRatio times its own size, and to more than
    // ratioFloor bytes, is a "zip bomb" rather than a backup.
    int maxRatio = 100;
    qint64 ratioFloor = qint64(64) * 1024 * 1024;
};

// The bytes a restore may write into `folder`: its file system's free space less a margin
// (64 MiB and one percent of the disk, at most 1 GiB); zero when even that is not left.
qint64 diskLimitFor(const QString& folder);

// The budget of one restore from `sourceBytes` of archive (or backup folder, which has no
// ratio) into `folder`, with the message that names the bound reached.
struct UnpackBudget {
    qint64 bytes = 0;
    int maxEntries = 0;
    QString whenReached;
    // When set: the names of the files a backup of this kind holds; any other entry refuses
    // the archive before it is written.
    std::function<bool(const QString& name)> accepts;
};
UnpackBudget unpackBudget(const QString& source, qint64 sourceBytes, bool packed, const QString& folder,
                          const ExtractLimits& limits);

// Unpacks `archivePath` into the empty folder `intoDir` (a staging folder of the caller).
// Every entry must be a plain file or folder with a relative name that stays inside: an
// absolute name, a ".." part, a link or a device entry refuses the whole archive, as does
// more content than the budget. Files are written new (never through an existing entry)
// `files` receives the relative names written. False with `error` set;
// the caller then discards the folder.
bool unpackArchive(const QString& archivePath, const QString& intoDir, const UnpackBudget& budget,
                   QStringList* files, QString& error);

// Extracts `archivePath` into `targetDir` as one step: unpacked into a staging folder
// beside the target first, then the files take their namesakes' places together (see
// familydb/stagedreplace.h), table files with their old journals moved aside. A refused,
// damaged or oversized archive writes nothing. `extracted` receives the relative names
// written. False with `error` set.
bool extractArchive(const QString& archivePath, const QString& targetDir, const ExtractLimits& limits,
                    QStringList* extracted, QString& error);

// The journal files SQLite may keep beside a table file.
QStringList journalSuffixes();

}  // namespace exchange::backup
