/*
 * Splits a file into parts that fit on successive removable media, and joins such parts back into
 * one file. Both directions work in a loop that settles the medium with the user through
 * PrepareDisk, copies one part and derives the next part's name from the number of parts done. No
 * part count is stored: a part whose size is a non-zero multiple of kDiskStep means that another
 * follows, so the splitting and joining loops must keep to the same step and naming. Free and
 * total space come from replaceable functions held in one shared static object.
 */
#include "common/multicopy.h"
#include "common/safefilewriter.h"

#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <limits>

namespace {

constexpr qint64 kChunk = 64 * 1024;

MediumSpace& space() {
    static MediumSpace current;
    return current;
}

// A function installed through SetMediumSpace takes precedence; without one the real volume is
// asked. Each of the two sizes falls back on its own, so one can be replaced without the other.
qint64 freeBytes(const QString& folder) {
    if (space().freeBytes)
        return space().freeBytes(folder);
    return QStorageInfo(folder).bytesAvailable();
}

qint64 totalBytes(const QString& folder) {
    if (space().totalBytes)
        return space().totalBytes(folder);
    return QStorageInfo(folder).bytesTotal();
}

void information(const QString& text) {
    ui::interaction().showMessage(int(ui::MessageKind::Information), text);
}

void error(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Error), text); }

// An error box with OK and Abort; true for OK.
bool errorOkAbort(const QString& text) {
    return ui::interaction().askOkCancel(text, ui::QuestionKind::Error);
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Lets the user point to the medium for a part; empty when cancelled.
QString chooseMedium(const QString& title, const QString& currentPath) {
    // Only the folder changes and the part keeps its file name, so the number in the name still
    // fits the part that is expected.
    const QString folder = ui::interaction().chooseFolder(title, folderOf(currentPath));
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(nameOf(currentPath));
}

// The same file on disk (both exist and resolve to one path).
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A missing file has an empty canonical path, so without the first test two missing files
    // would count as the same one.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString cannotOpen(const QString& path) {
    return QStringLiteral("Datei\r\n") + path + QStringLiteral("\r\n") +
           QStringLiteral("kann nicht geöffnet werden");
}

QString cannotWrite(const QString& path) {
    return QStringLiteral("Datei\r\n") + path + QStringLiteral("\r\n") +
           QStringLiteral("kann nicht geschrieben werden");
}

// Copies count bytes (or everything when count < 0) from in to out; false on a read or
// write failure or a source that ends early.
bool copyBytes(QFile& in, QIODevice& out, qint64 count) {
    QByteArray buffer;
    qint64 left = count;
    while (count < 0 || left > 0) {
        // A negative count reads full chunks until the file ends. Otherwise the last read is cut
        // to what is left, so that the next part starts at the exact byte where this one stops.
        const qint64 want = count < 0 ? kChunk : qMin(kChunk, left);
        buffer = in.read(want);
        // An empty read is the normal end only when copying everything and no error is set; with a
        // fixed count it means the source ended too early.
        if (buffer.isEmpty())
            return count < 0 && in.error() == QFileDevice::NoError && in.atEnd();
        if (out.write(buffer) != buffer.size())
            return false;
        left -= buffer.size();
    }
    return true;
}

}  // namespace

// Hands back the functions that were in force, so that a caller can restore them later.
MediumSpace SetMediumSpace(MediumSpace next) {
    MediumSpace previous = std::move(space());
    space() = std::move(next);
    return previous;
}

// The marker goes before the first point: "data.tar.gz" with 2 gives "data$2.tar.gz", and "data"
// gives "data$2". The first part, number 0, keeps the plain name.
QString PartFileName(const QString& fileName, int k) {
    if (k <= 0)
        return fileName;
    const qsizetype point = fileName.indexOf(QLatin1Char('.'));
    const QString marker = QLatin1Char('$') + QString::number(k);
    if (point < 0)
        return fileName + marker;
    return fileName.left(point) + marker + fileName.mid(point);
}

// Returns 1 when the folder can be used, 0 when the user answers OK to the error and -1 on abort.
// Only the folder is tested, not the file in it.
int CheckDiskInserted(const QString& path) {
    if (path.isEmpty())
        return 1;
    const QFileInfo folder(folderOf(path));
    if (folder.isDir() && folder.isReadable())
        return 1;
    return errorOkAbort(QStringLiteral("Keine Diskette eingelegt!")) ? 0 : -1;
}

// Repeats its checks until the medium fits or the user gives up, and changes partPath to the
// folder chosen last, so callers must go on with the changed path. When reading, true does not
// promise that the part exists: aborting the search for a missing file also returns true, and
// CopyFromDisks then finds no canonical path and reports the wrong disk.
bool PrepareDisk(bool writing, QString& partPath, const QString& protect) {
    for (;;) {
        const int inserted = CheckDiskInserted(partPath);
        if (inserted < 0)
            return false;
        if (inserted == 0) {
            // OK: the user names the medium again (it may be mounted elsewhere now).
            const QString again = chooseMedium(QStringLiteral("Diskette wählen"), partPath);
            if (again.isEmpty())
                return false;
            partPath = again;
            continue;
        }
        if (writing) {
            // This must come before the removal below, which would otherwise delete the source of
            // the copy.
            if (sameFile(partPath, protect)) {
                error(QStringLiteral("Datei\r\n") + partPath + QStringLiteral("\r\n") +
                      QStringLiteral("ist die Quelle der Kopie und wird nicht überschrieben"));
                return false;
            }
            // An old part of the same name is removed before measuring, so that its space counts
            // as free.
            if (QFileInfo::exists(partPath))
                QFile::remove(partPath);
            // Whole steps are counted, so at least four must be free: with a step of 10000, 39999
            // bytes are refused and 40000 accepted.
            if (freeBytes(folderOf(partPath)) / kDiskStep > 3)
                return true;
            if (!errorOkAbort(QStringLiteral("Diskette hat zu wenig freien Platz\r\n\r\n"
                                             "Legen Sie eine andere Diskette ein\r\n"
                                             "oder wählen Sie Abbrechen")))
                return false;
            const QString other = chooseMedium(QStringLiteral("Andere Diskette wählen"), partPath);
            if (other.isEmpty())
                return false;
            partPath = other;
            continue;
        }
        if (QFileInfo(partPath).isFile())
            return true;
        if (!errorOkAbort(QStringLiteral("Die erwartete Datei\r\n\r\n") + partPath +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("ist nicht auf der Diskette") +
                          QStringLiteral("\r\n") + QStringLiteral("Legen Sie die richtige Diskette ein") +
                          QStringLiteral("\r\n") + QStringLiteral("oder wählen Sie Abbrechen")))
            return true;
        const QString other = chooseMedium(QStringLiteral("Richtige Diskette wählen"), partPath);
        if (other.isEmpty())
            return true;
        partPath = other;
    }
}

// Assumes that the current medium offers its free space and each further one its total space, both
// rounded down to whole steps. With a step of 10000, 45000 free, 50000 in total and a size of
// 100000, the first takes 40000, the remaining 60000 need two more, and the result is 3.
int DisksNeeded(const QString& folder, qint64 size) {
    const qint64 first = freeBytes(folder) / kDiskStep * kDiskStep;
    if (size <= first)
        return 1;
    // A medium smaller than one step would never take anything; count it as one step.
    const qint64 further = qMax(kDiskStep, totalBytes(folder) / kDiskStep * kDiskStep);
    const qint64 rest = size - qMax<qint64>(0, first);
    return int(qMin<qint64>(1 + (rest + further - 1) / further, std::numeric_limits<int>::max()));
}

// Reads the source once from front to back, each part continuing where the last one stopped. Parts
// already written stay on their media when a later one fails or is cancelled. An empty source
// still yields one empty part.
bool CopyToDisks(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error(cannotOpen(source));
        return false;
    }
    const QString fileName = nameOf(target);
    QString part = target;
    if (!PrepareDisk(true, part, source))
        return false;
    qint64 remaining = in.size();
    const int needed = DisksNeeded(folderOf(part), remaining);
    if (needed > 1)
        information(QStringLiteral("Es sind mindestens ") + QString::number(needed) +
                    QStringLiteral(" Disketten notwendig"));
    int written = 0;
    qint64 lastSize = 0;
    for (;;) {
        // Rounding down makes every part except the last a multiple of the step, which is the sign
        // for the join to go on.
        const qint64 capacity = freeBytes(folderOf(part)) / kDiskStep * kDiskStep;
        SafeFileWriter out(part);
        if (!out.open()) {
            error(QStringLiteral("Diskette kann nicht geöffnet werden"));
            return false;
        }
        const qint64 size = qMin(capacity, remaining);
        if (!copyBytes(in, *out.device(), size) || !out.commit()) {
            error(cannotWrite(part));
            return false;
        }
        ++written;
        remaining -= size;
        lastSize = size;
        if (remaining <= 0)
            break;
        // The count of finished parts is also the next number: after the first part comes "$1",
        // while the user is told of disk 2.
        part = QDir(folderOf(part)).filePath(PartFileName(fileName, written));
        information(QStringLiteral("Legen Sie die nächste Diskette (Nr.") + QString::number(written + 1) +
                    QStringLiteral(") ein"));
        const QString next = chooseMedium(QStringLiteral("Diskette Nr.") + QString::number(written + 1), part);
        if (next.isEmpty())
            return false;
        part = next;
        if (!PrepareDisk(true, part, source))
            return false;
    }
    if (lastSize > 0 && lastSize % kDiskStep == 0) {
        // The join ends at a part that is no multiple of 10000 bytes; an empty part beside
        // the last one tells it that nothing follows.
        const QString closing = QDir(folderOf(part)).filePath(PartFileName(fileName, written));
        SafeFileWriter end(closing);
        if (!end.open() || !end.commit()) {
            error(QStringLiteral("Diskette kann nicht geöffnet werden"));
            return false;
        }
    }
    information(QStringLiteral("Diskettenkopie beendet"));
    return true;
}

// Appends the parts in order to a single writer and commits only after the last one.
bool CopyFromDisks(const QString& firstPart, const QString& target) {
    // Tested before the writer opens the target, as the first part would otherwise be both input
    // and output.
    if (sameFile(firstPart, target)) {
        error(cannotOpen(target));
        return false;
    }
    SafeFileWriter out(target);
    if (!out.open()) {
        error(cannotOpen(target));
        return false;
    }
    // Whatever ends the join early, no partly joined file is left looking complete.
    auto fail = [&out](const QString& message) {
        if (!message.isEmpty())
            error(message);
        out.cancel();
        return false;
    };
    const QString fileName = nameOf(firstPart);
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    QSet<QString> appended;
    QString part = firstPart;
    int read = 0;
    for (;;) {
        if (!PrepareDisk(false, part))
            return fail(QString());
        const QString identity = QFileInfo(part).canonicalFilePath();
        // A part that is missing, one already appended or the target itself is the wrong one.
        if (identity.isEmpty() || appended.contains(identity) || identity == targetPath)
            return fail(QStringLiteral("Falsche Diskette"));
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Diskette kann nicht geöffnet werden"));
        const qint64 size = in.size();
        if (!copyBytes(in, *out.device(), -1))
            return fail(cannotWrite(target));
        appended.insert(identity);
        ++read;
        // Size 0 needs its own test, because 0 is also a multiple of the step and the closing
        // empty part would otherwise ask for yet another.
        if (size == 0 || size % kDiskStep != 0)
            break;
        // The name is built from the first part's name, not the current one, so markers do not
        // pile up.
        part = QDir(folderOf(part)).filePath(PartFileName(fileName, read));
        if (QFileInfo(part).isFile())
            continue;  // the next part lies on the same medium
        information(QStringLiteral("Legen Sie Diskette Nr.") + QString::number(read + 1) +
                    QStringLiteral(" ein"));
        const QString next = chooseMedium(QStringLiteral("Diskette Nr.") + QString::number(read + 1), part);
        if (next.isEmpty())
            return fail(QStringLiteral("Falsche Diskette"));
        part = next;
    }
    if (!out.commit()) {
        return fail(cannotWrite(target));
    }
    information(QStringLiteral("Diskettenkopie beendet"));
    return true;
}
