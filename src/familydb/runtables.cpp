/*
 * Cleans up the tables and folders that killed runs leave in a database folder. Two ways are used:
 * a journal lists the work tables of a run between BeginRunTables() and EndRunTables(), while
 * scratch with fixed names is found by name and tested for a living holder. BeginRunTables() has
 * to succeed before the first table is created, or a killed run leaves nothing to find its tables
 * by.
 */
#include "familydb/runtables.h"
#include "common/safefilewriter.h"

#include "platform/db/structure.h"
#include "platform/db/tablereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace familydb {

namespace {

QString journalPath(const QString& databaseDir) { return QDir(databaseDir).filePath(kRunTablesJournal); }

// Only a table file of the folder itself: no path, no "..", no hidden name.
bool plainTableName(const QString& name) {
    // The names come from a file on disk and lead to deletion, so "../x.db", "sub/x.db" and
    // ".x.db" are all refused.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') &&
           name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

}  // namespace

bool BeginRunTables(const QString& databaseDir, const QStringList& tableFiles) {
    SafeFileWriter out(journalPath(databaseDir));
    if (!out.open()) return false;
    out.write(tableFiles.join(u'\n').toUtf8() + '\n');
    return out.commit();
}

void EndRunTables(const QString& databaseDir) { QFile::remove(journalPath(databaseDir)); }

QStringList ClearUnfinishedRunTables(const QString& databaseDir) {
    QStringList deleted;
    QFile in(journalPath(databaseDir));
    if (!in.exists()) return deleted;
    if (in.open(QIODevice::ReadOnly)) {
        const QStringList names = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
        in.close();
        for (const QString& raw : names) {
            const QString name = raw.trimmed();
            if (!plainTableName(name)) continue;
            const QString path = QDir(databaseDir).filePath(name);
            // The table file may be gone while its -wal or -journal file remains; one of the three
            // is enough for a deletion.
            const bool present = QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-wal")) ||
                                 QFileInfo::exists(path + QStringLiteral("-journal"));
            if (!present) continue;
            try {
                db::deleteTable(path);
                deleted << name;
            } catch (const std::exception&) {
                // A table another program holds stays; the journal stays with it.
                return deleted;
            }
        }
    }
    QFile::remove(journalPath(databaseDir));
    return deleted;
}

int LockScratchFolder(const QString& path) {
    // O_NOFOLLOW makes the open fail on a link, and O_CLOEXEC keeps the lock from passing to
    // programs started later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    // LOCK_NB answers at once when another descriptor holds the lock, so the opening of a database
    // does not wait for a running import.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QStringList ClearAbandonedScratch(const QString& databaseDir) {
    QStringList removed;
    const QDir dir(databaseDir);
    // lstat() examines the link itself, so a link named like a scratch table is not S_IFREG and is
    // passed over.
    auto regular = [](const QString& path, mode_t kind) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
    };
    for (const QString& name : kSiteScratchTables + kRunScratchTables) {
        const QString path = dir.filePath(name);
        if (!regular(path, S_IFREG)) continue;
        try {
            // Refused while a run of another process has the table open.
            db::deleteTable(path);
            removed << name;
        } catch (const std::exception&) {
        }
    }
    const QStringList folders = dir.entryList({kImportScratchPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : folders) {
        const QString path = dir.filePath(name);
        const int held = LockScratchFolder(path);
        if (held < 0) continue;  // its import is running
        // Removed while the lock is still held, so no other caller of LockScratchFolder() can
        // obtain the folder during the deletion.
        QDir(path).removeRecursively();
        ::close(held);
        removed << name;
    }
    removed << db::removeFolderStructureLeftovers(databaseDir);
    return removed;
}

}  // namespace familydb
