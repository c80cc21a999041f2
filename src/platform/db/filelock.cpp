#include "platform/db/filelock.h"

#include "platform/db/dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

struct LockEntry {
    int fd = -1;
    bool writable = false;
    int shared = 0;
    int exclusive = 0;
    bool writeLocked = false;
};

struct Registry {
    pid_t owner = 0;
    QHash<QString, LockEntry> entries;
};

Registry& registry() {
    static Registry r;
    const pid_t self = ::getpid();
    if (r.owner != self) {
        // Inherited across fork(): the descriptors share their lock with the parent, so
        // they must neither be used nor closed here. Forget them.
        r.entries = QHash<QString, LockEntry>();
        r.owner = self;
    }
    return r;
}

struct flock rangeOf(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kTableLockOffset;
    fl.l_len = 1;
    fl.l_pid = 0;
    return fl;
}

int setLock(int fd, short type) {
    struct flock fl = rangeOf(type);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// File systems without record locks (some network mounts): the table is still usable,
// only without protection against other programs.
bool lockingUnsupported(int err) { return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS; }

}  // namespace

DbError inUseError(const QString& path, int nativeCode) {
    return DbError(ErrorKind::InUse,
                   QStringLiteral("Die Tabelle %1 wird von einem anderen Programm benutzt.")
                       .arg(QDir::toNativeSeparators(path)),
                   nativeCode);
}

QString canonicalTablePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): the clean absolute path, with the folder resolved when it exists.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

FileLock::FileLock(const QString& path, LockMode mode) : mode_(mode) {
    const QString key = canonicalTablePath(path);
    Registry& reg = registry();
    auto it = reg.entries.find(key);
    if (it == reg.entries.end()) {
        const QByteArray native = QFile::encodeName(key);
        bool writable = true;
        int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            writable = false;
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            const int err = errno;
            if (err == ENOENT || err == ENOTDIR)
                throw DbError(ErrorKind::FileNotFound,
                              QStringLiteral("Die Tabelle %1 existiert nicht.").arg(QDir::toNativeSeparators(key)), err);
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden: %2")
                              .arg(QDir::toNativeSeparators(key), QString::fromLocal8Bit(strerror(err))),
                          err);
        }
        // A read-only file can only be locked for reading; exclusive use then still keeps
        // out every writer of other programs, which is all it can mean there.
        const bool wantWrite = mode == LockMode::Exclusive && writable;
        int err = setLock(fd, wantWrite ? F_WRLCK : F_RDLCK);
        if (err != 0 && lockingUnsupported(err)) {
            qWarning("Vorlind: %s kann nicht gesperrt werden (%s); andere Programme werden nicht ferngehalten.",
                     native.constData(), strerror(err));
            err = 0;
        }
        if (err != 0) {
            ::close(fd);
            if (err == EAGAIN || err == EACCES)
                throw inUseError(key, err);
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Tabelle %1 kann nicht gesperrt werden: %2")
                              .arg(QDir::toNativeSeparators(key), QString::fromLocal8Bit(strerror(err))),
                          err);
        }
        LockEntry entry;
        entry.fd = fd;
        entry.writable = writable;
        entry.writeLocked = wantWrite;
        it = reg.entries.insert(key, entry);
    } else if (mode == LockMode::Exclusive && !it->writeLocked && it->writable) {
        // Upgrade; on failure the read lock stays as it was.
        int err = setLock(it->fd, F_WRLCK);
        if (err != 0 && lockingUnsupported(err))
            err = 0;
        if (err != 0) {
            if (err == EAGAIN || err == EACCES)
                throw inUseError(key, err);
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Tabelle %1 kann nicht gesperrt werden: %2")
                              .arg(QDir::toNativeSeparators(key), QString::fromLocal8Bit(strerror(err))),
                          err);
        }
        it->writeLocked = true;
    }
    if (mode == LockMode::Exclusive)
        ++it->exclusive;
    else
        ++it->shared;
    path_ = key;
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : path_(std::move(other.path_)), mode_(other.mode_) {
    other.path_.clear();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        mode_ = other.mode_;
        other.path_.clear();
    }
    return *this;
}

void FileLock::release() {
    if (path_.isEmpty())
        return;
    Registry& reg = registry();
    auto it = reg.entries.find(path_);
    path_.clear();
    if (it == reg.entries.end())
        return;  // taken before a fork, released in the child: nothing of ours
    if (mode_ == LockMode::Exclusive)
        --it->exclusive;
    else
        --it->shared;
    if (it->exclusive <= 0 && it->shared <= 0) {
        setLock(it->fd, F_UNLCK);
        ::close(it->fd);
        reg.entries.erase(it);
    } else if (it->exclusive <= 0 && it->writeLocked) {
        // Back to shared use: downgrade so that other programs may read again.
        if (setLock(it->fd, F_RDLCK) == 0)
            it->writeLocked = false;
    }
}

bool usedByOtherProcess(const QString& path) {
    const QString key = canonicalTablePath(path);
    Registry& reg = registry();
    auto it = reg.entries.constFind(key);
    int fd = -1;
    bool own = false;
    if (it != reg.entries.constEnd()) {
        // Our own description: locks held through it never conflict, so only those of
        // other processes (and other descriptions) show.
        fd = it->fd;
    } else {
        fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        own = true;
    }
    struct flock fl = rangeOf(F_WRLCK);
    const int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
    if (own) {
        // No SQLite connection of this process can hold the file without a FileLock, so
        // closing this descriptor drops no lock of ours.
        ::close(fd);
    }
    return rc == 0 && fl.l_type != F_UNLCK;
}

bool usedInThisProcess(const QString& path) { return holdersInThisProcess(path) > 0; }

int holdersInThisProcess(const QString& path) {
    Registry& reg = registry();
    auto it = reg.entries.constFind(canonicalTablePath(path));
    if (it == reg.entries.constEnd())
        return 0;
    return it->shared + it->exclusive;
}

int lockDescriptor(const QString& path) {
    Registry& reg = registry();
    auto it = reg.entries.constFind(canonicalTablePath(path));
    return it == reg.entries.constEnd() ? -1 : it->fd;
}

}  // namespace db
