#include "familydb/stagedreplace.h"

#include "platform/db/tablefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace familydb {

namespace {

const QString kPrefix = QStringLiteral(".vorlind-staging-");
// What earlier versions left inside the target when killed while unpacking.
const QString kOldPrefix = QStringLiteral(".vorlind-restore-");
const QString kJournal = QStringLiteral(".vorlind-staging.journal");
const QByteArray kMagic = "VORLIND-STAGING 1";

std::function<void(const char*)>& observer() {
    static std::function<void(const char*)> o;
    return o;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool lexists(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

bool isRealDir(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString withoutSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The cause of the last failed call in the program's words (never the system's English text).
QString systemError() { return db::osErrorText(errno); }

// A folder that cannot take the replacement's files; the program's own working files in it
// are not named, the folder the user knows is.
QString cannotWriteInto(const QString& folder) {
    return QStringLiteral("In den Ordner %1 kann nicht geschrieben werden (%2)").arg(folder, systemError());
}

void syncDirectory(const QString& dir) {
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool processAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return false;  // this process is not filling a staging folder while it opens a database
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// `shown` is the name the user knows (the file in the target folder, not its staging copy).
bool renameEntry(const QString& from, const QString& to, const QString& shown, QString& error) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        error = QStringLiteral("%1 kann nicht ersetzt werden (%2)").arg(shown, systemError());
        return false;
    }
    return true;
}

QString incomingOf(const QString& staging) { return staging + QStringLiteral("/neu"); }
QString asideOf(const QString& staging) { return staging + QStringLiteral("/alt"); }

bool isTableFile(const QString& rel) { return rel.endsWith(QLatin1String(".db"), Qt::CaseInsensitive); }

const QStringList& journalSuffixes() {
    static const QStringList s = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return s;
}

// The folders of `rel` below `target` exist as real folders afterwards: a link or a file
// standing where a folder belongs is moved aside as an entry, never entered.
bool makeRealParents(const QString& target, const QString& rel, const QString& aside, QString& error) {
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString sub;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        sub += (sub.isEmpty() ? QString() : QStringLiteral("/")) + parts.at(i);
        const QString path = target + QLatin1Char('/') + sub;
        if (isRealDir(path))
            continue;
        if (lexists(path)) {
            const QString away = aside + QLatin1Char('/') + sub;
            QDir().mkpath(QFileInfo(away).absolutePath());
            if (lexists(away) && !QFile::remove(away))
                QDir(away).removeRecursively();
            if (!renameEntry(path, away, path, error))
                return false;
        }
        if (::mkdir(native(path).constData(), 0755) != 0 && !isRealDir(path)) {
            error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden (%2)").arg(path, systemError());
            return false;
        }
    }
    return true;
}

// Moves one file in (idempotent: a file already moved is skipped), its old namesake and that
// one's journals aside. `moved` tells whether this call moved it.
bool moveIn(const QString& staging, const QString& target, const QString& rel, bool& moved, QString& error) {
    moved = false;
    const QString from = incomingOf(staging) + QLatin1Char('/') + rel;
    if (!lexists(from))
        return true;
    const QString to = target + QLatin1Char('/') + rel;
    const QString away = asideOf(staging) + QLatin1Char('/') + rel;
    if (!makeRealParents(target, rel, asideOf(staging), error))
        return false;
    QDir().mkpath(QFileInfo(away).absolutePath());
    if (isTableFile(rel)) {
        for (const QString& suffix : journalSuffixes()) {
            if (lexists(to + suffix) && !renameEntry(to + suffix, away + suffix, to, error))
                return false;
        }
    }
    if (lexists(to)) {
        if (isRealDir(to) && lexists(away))
            QDir(away).removeRecursively();
        if (!renameEntry(to, away, to, error))
            return false;
    }
    if (!renameEntry(from, to, to, error))
        return false;
    moved = true;
    replacementStep("move");
    return true;
}

// Puts a file moved in back (only while the process that moved it still runs).
void moveBack(const QString& staging, const QString& target, const QString& rel) {
    const QString from = incomingOf(staging) + QLatin1Char('/') + rel;
    const QString to = target + QLatin1Char('/') + rel;
    const QString away = asideOf(staging) + QLatin1Char('/') + rel;
    ::rename(native(to).constData(), native(from).constData());
    if (lexists(away))
        ::rename(native(away).constData(), native(to).constData());
    if (isTableFile(rel)) {
        for (const QString& suffix : journalSuffixes()) {
            if (lexists(away + suffix))
                ::rename(native(away + suffix).constData(), native(to + suffix).constData());
        }
    }
}

struct Journal {
    QString staging;  // absolute
    qint64 pid = 0;
    QStringList files;
};

bool readJournal(const QString& target, Journal& j) {
    QFile f(target + QLatin1Char('/') + kJournal);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 4 || lines.at(0) != kMagic || lines.last() != "END")
        return false;
    j.staging = QDir::cleanPath(QDir(target).absoluteFilePath(QString::fromUtf8(lines.at(1))));
    j.pid = lines.at(2).toLongLong();
    for (int i = 3; i + 1 < lines.size(); ++i) {
        const QString rel = QString::fromUtf8(lines.at(i));
        // Only names below the target: a damaged or planted journal moves nothing elsewhere.
        if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || rel.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return false;
        j.files << rel;
    }
    const QString stagingName = QFileInfo(j.staging).fileName();
    return stagingName.startsWith(kPrefix);
}

// The journal is written and held under an exclusive lock on its file until the
// replacement ends (`lockFd`, closed by the caller). The kernel drops the lock when the
// process dies, however it dies: a journal whose lock can be taken has no living owner,
// whatever process now carries the id written in it.
bool writeJournal(const QString& target, const Journal& j, int& lockFd, QString& error) {
    lockFd = -1;
    const QString part = target + QLatin1Char('/') + kJournal + QStringLiteral(".part");
    ::unlink(native(part).constData());
    const int fd = ::open(native(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = cannotWriteInto(target);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = cannotWriteInto(target);
        ::close(fd);
        ::unlink(native(part).constData());
        return false;
    }
    QByteArray text = kMagic + '\n' + QDir(target).relativeFilePath(j.staging).toUtf8() + '\n'
                      + QByteArray::number(j.pid) + '\n';
    for (const QString& rel : j.files)
        text += rel.toUtf8() + '\n';
    text += "END";
    qint64 done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = cannotWriteInto(target);
            ::close(fd);
            ::unlink(native(part).constData());
            return false;
        }
        done += n;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced || ::rename(native(part).constData(), native(target + QLatin1Char('/') + kJournal).constData()) != 0) {
        error = cannotWriteInto(target);
        ::unlink(native(part).constData());
        ::close(fd);
        return false;
    }
    syncDirectory(target);
    lockFd = fd;
    return true;
}

// Takes the lock of the journal at `journalPath` for a replay. kHeld when its replacement is
// still running (another process, or this one, holds the lock); kGone when there is no
// journal (any more: its replacement may just have ended).
constexpr int kHeld = -1;
constexpr int kGone = -2;
int lockStaleJournal(const QString& journalPath) {
    const int fd = ::open(native(journalPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            // A link in the journal's place was never written by a replacement.
            ::unlink(native(journalPath).constData());
            return kGone;
        }
        return errno == ENOENT ? kGone : kHeld;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kHeld;
    }
    // The owner unlinks the journal before it lets go: a lock taken on a file no longer
    // under that name is the lock of a finished replacement.
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(native(journalPath).constData(), &named) != 0 || held.st_ino != named.st_ino
        || held.st_dev != named.st_dev) {
        ::close(fd);
        return kGone;
    }
    return fd;
}

void releaseLock(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void dropJournal(const QString& target) {
    ::unlink(native(target + QLatin1Char('/') + kJournal).constData());
    syncDirectory(target);
}

void removeEntry(const QString& path) {
    if (isRealDir(path))
        QDir(path).removeRecursively();
    else
        ::unlink(native(path).constData());
}

// The process id in a staging folder's name when it belongs to `targetName`
// (".vorlind-staging-<pid>-<random>-<target name>"), else -1.
qint64 stagingOwner(const QString& entry, const QString& targetName) {
    if (!entry.startsWith(kPrefix))
        return -1;
    const QString rest = entry.mid(kPrefix.size());
    const int first = rest.indexOf(QLatin1Char('-'));
    const int second = first < 0 ? -1 : rest.indexOf(QLatin1Char('-'), first + 1);
    if (second < 0 || rest.mid(second + 1) != targetName)
        return -1;
    bool ok = false;
    const qint64 pid = rest.left(first).toLongLong(&ok);
    return ok ? pid : -1;
}

void removeStaleStaging(const QString& folder, const QString& targetName, bool alsoOldKind) {
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (alsoOldKind && entry.startsWith(kOldPrefix)) {
            removeEntry(folder + QLatin1Char('/') + entry);
            continue;
        }
        const qint64 pid = stagingOwner(entry, targetName);
        if (pid < 0 || processAlive(pid))
            continue;
        removeEntry(folder + QLatin1Char('/') + entry);
    }
}

}  // namespace

void setReplacementStepObserver(std::function<void(const char*)> o) { observer() = std::move(o); }

void replacementStep(const char* step) {
    if (observer())
        observer()(step);
}

QString StagingIncoming(const QString& stagingDir) { return incomingOf(stagingDir); }

void DiscardStaging(const QString& stagingDir) {
    if (!stagingDir.isEmpty())
        removeEntry(stagingDir);
}

QString CreateStagingFolder(const QString& targetDir, QString& error) {
    const QString target = QFileInfo(withoutSlash(targetDir)).absoluteFilePath();
    if (!QDir().mkpath(target)) {
        error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(target);
        return {};
    }
    FinishInterruptedReplacements(target);
    const QString parent = QFileInfo(target).absolutePath();
    struct stat parentStat {}, targetStat {};
    const bool parentFits = ::stat(native(parent).constData(), &parentStat) == 0
                            && ::stat(native(target).constData(), &targetStat) == 0
                            && parentStat.st_dev == targetStat.st_dev
                            && ::access(native(parent).constData(), W_OK) == 0 && parent != target;
    const QString home = parentFits ? parent : target;
    const QString name = kPrefix + QString::number(::getpid()) + QLatin1Char('-')
                         + QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1Char('-')
                         + QFileInfo(target).fileName();
    const QString staging = home + QLatin1Char('/') + name;
    if (::mkdir(native(staging).constData(), 0700) != 0 || ::mkdir(native(incomingOf(staging)).constData(), 0700) != 0
        || ::mkdir(native(asideOf(staging)).constData(), 0700) != 0) {
        error = cannotWriteInto(home);
        DiscardStaging(staging);
        return {};
    }
    replacementStep("staging");
    return staging;
}

bool ReplaceFromStaging(const QString& stagingDir, const QString& targetDir, QString& error) {
    const QString target = QFileInfo(withoutSlash(targetDir)).absoluteFilePath();
    Journal j;
    j.staging = QFileInfo(stagingDir).absoluteFilePath();
    j.pid = ::getpid();
    const QString incoming = incomingOf(j.staging);
    QDirIterator it(incoming, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        j.files << QDir(incoming).relativeFilePath(it.next());
    j.files.sort();
    if (j.files.isEmpty()) {
        DiscardStaging(j.staging);
        return true;
    }
    // The staged files reach the disk before the journal makes them the folder's: one sync
    // of their file system instead of one per file.
    {
        const int fd = ::open(native(incoming).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
    int lock = -1;
    if (!writeJournal(target, j, lock, error)) {
        DiscardStaging(j.staging);
        return false;
    }
    replacementStep("journal");
    QStringList moved;
    for (const QString& rel : j.files) {
        bool did = false;
        if (!moveIn(j.staging, target, rel, did, error)) {
            // Back to the old files while this process still knows what it moved.
            for (auto i = moved.crbegin(); i != moved.crend(); ++i)
                moveBack(j.staging, target, *i);
            dropJournal(target);
            releaseLock(lock);
            DiscardStaging(j.staging);
            return false;
        }
        if (did)
            moved << rel;
    }
    syncDirectory(target);
    dropJournal(target);
    releaseLock(lock);
    replacementStep("committed");
    DiscardStaging(j.staging);
    replacementStep("cleaned");
    return true;
}

bool ReplacementPending(const QString& targetDir) {
    return !targetDir.isEmpty() && lexists(QFileInfo(withoutSlash(targetDir)).absoluteFilePath() + QLatin1Char('/') + kJournal);
}

bool FinishInterruptedReplacements(const QString& targetDir) {
    if (targetDir.isEmpty())
        return true;
    const QString target = QFileInfo(withoutSlash(targetDir)).absoluteFilePath();
    if (!isRealDir(target))
        return true;
    const QString journalPath = target + QLatin1Char('/') + kJournal;
    int lock = lexists(journalPath) ? lockStaleJournal(journalPath) : kGone;
    if (lock == kHeld)
        return false;  // its replacement is running right now
    if (lock >= 0) {
        Journal j;
        if (!readJournal(target, j)) {
            // Written in one rename, a journal is never half there: this one is not ours.
            ::unlink(native(journalPath).constData());
            releaseLock(lock);
        } else if (isRealDir(j.staging)) {
            QString error;
            bool complete = true;
            for (const QString& rel : j.files) {
                bool did = false;
                if (!moveIn(j.staging, target, rel, did, error)) {
                    complete = false;
                    break;
                }
            }
            if (!complete) {
                releaseLock(lock);
                return false;  // the journal stays: the next opening tries again
            }
            syncDirectory(target);
            dropJournal(target);
            releaseLock(lock);
            DiscardStaging(j.staging);
        } else {
            dropJournal(target);
            releaseLock(lock);
        }
    }
    ::unlink(native(journalPath + QStringLiteral(".part")).constData());
    const QString name = QFileInfo(target).fileName();
    removeStaleStaging(QFileInfo(target).absolutePath(), name, false);
    removeStaleStaging(target, name, true);
    return true;
}

}  // namespace familydb
