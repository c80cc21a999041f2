#pragma once
// Copying one file onto several media and joining it again (the backup's "diskette copy").
// A medium is any folder the user chooses (a stick, a card, a folder on a network drive):
// the file is cut into parts that fill each medium's free space in steps of 10000 bytes.
// The first part has the file's own name; part k (k = 1, 2, ...) on the following media is
// named with "$" and k after the name's first part: Daten.zip, Daten$1.zip, Daten$2.zip.
// Every part but the last has a size that is a multiple of 10000 bytes; the join stops at
// the first part whose size is not, or at an empty part (the split writes an empty closing
// part after a last part that happens to be a multiple of 10000 bytes, so that such a file
// joins again). The user is guided by message boxes and folder choices through
// ui::interaction().

#include <QString>
#include <functional>

// The space of the medium that holds a folder; empty functions use the file system.
struct MediumSpace {
    std::function<qint64(const QString& folder)> freeBytes;
    std::function<qint64(const QString& folder)> totalBytes;
};
// Installs another source of free space (tests simulate small media); returns the previous.
MediumSpace SetMediumSpace(MediumSpace space);

constexpr qint64 kDiskStep = 10000;

// The name of part k of a file name (k = 0: the name itself).
QString PartFileName(const QString& fileName, int k);

// 1 when the folder of path can be read (also for an empty path); otherwise the error box
// "Keine Diskette eingelegt!": 0 for OK, -1 for Abort.
int CheckDiskInserted(const QString& path);
// Makes the medium of partPath ready for the part; the user may point to another folder on
// the way, so partPath can change. Writing: an existing part of that name is deleted and the
// medium must have more than 3 steps of 10000 bytes free; a path that is the file protect
// (the source being copied) is refused. Reading: the part must exist; on Abort the result is
// true and the caller finds the part missing.
bool PrepareDisk(bool writing, QString& partPath, const QString& protect = QString());
// How many media a file of size bytes needs when the first part goes to folder: the first
// takes its free space, each further one its whole size, both rounded down to 10000 bytes.
int DisksNeeded(const QString& folder, qint64 size);
// Splits source onto media; target is the path of the first part. True when every part was
// written. Parts already written stay when it fails.
bool CopyToDisks(const QString& source, const QString& target);
// Joins the parts beginning with firstPart into target. True when the file was joined; on
// any failure the partly joined target is removed.
bool CopyFromDisks(const QString& firstPart, const QString& target);
