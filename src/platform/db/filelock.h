#pragma once
// Use of table files as other programs see it.
//
// Every table file in use by this program carries an advisory lock that other processes
// see: an open-file-description lock (fcntl F_OFD_SETLK) on one byte at offset
// kTableLockOffset of the table file itself, far above the bytes SQLite locks (those lie
// around 1 GiB), so the two never meet. Shared use takes a read lock, exclusive use a write
// lock. A conflict with another process raises DbError(InUse).
//
// Inside this process the lock is taken once per canonical path and counted: a second
// Table object, local SQL or a grid on a file this process already uses (even
// exclusively) gets it at once. The process drops the kernel lock when the last holder
// releases it.
//
// Rule for every code that opens an SQLite connection on a table file: hold a FileLock on
// the file for as long as the connection is open, and close the connection before
// releasing the FileLock. (Closing a descriptor of a file drops the process's POSIX locks
// on it, which are the locks SQLite itself relies on; the registry closes its descriptor
// only when no holder is left.)
//
// A child process made by fork() does not inherit the registry: its first use of a file
// takes a lock of its own and so meets its parent's lock like any other process.

#include "platform/db/dberror.h"

#include <QString>
#include <sys/types.h>

namespace db {

enum class LockMode { Shared, Exclusive };

constexpr off_t kTableLockOffset = off_t(1) << 62;

class FileLock {
public:
    FileLock() = default;
    // Takes the lock (FileNotFound when the file is missing, InUse on a conflict with
    // another process).
    FileLock(const QString& path, LockMode mode);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void release();
    bool isHeld() const { return !path_.isEmpty(); }
    LockMode mode() const { return mode_; }
    QString path() const { return path_; }  // canonical

private:
    QString path_;
    LockMode mode_ = LockMode::Shared;
};

// The canonical form under which the registries know a table file: absolute, clean,
// symbolic links resolved when the file exists.
QString canonicalTablePath(const QString& path);

// True when another process holds a lock of any kind on the file.
bool usedByOtherProcess(const QString& path);
// True when a FileLock of this process holds the file (how many: holdersInThisProcess).
bool usedInThisProcess(const QString& path);
int holdersInThisProcess(const QString& path);

// The descriptor through which this process locks the file, -1 when it holds no lock.
// Read the file through it (pread) rather than opening and closing another descriptor,
// which would drop SQLite's locks on the file.
int lockDescriptor(const QString& path);

// The InUse error for a file (one wording everywhere, so that callers and users can tell
// "in use by another program" apart from other failures).
DbError inUseError(const QString& path, int nativeCode = 0);

}  // namespace db
