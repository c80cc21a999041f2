#include "platform/db/connection.h"

#include "platform/db/dberror.h"
#include "platform/db/tablefile.h"
#include "platform/db/tablereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

struct ConnectionRegistry {
    pid_t owner = 0;
    QHash<QString, std::weak_ptr<SharedConnection>> entries;
};

ConnectionRegistry& connections() {
    static ConnectionRegistry r;
    const pid_t self = ::getpid();
    if (r.owner != self) {
        // After fork() the parent's connections must not be used (nor closed) here.
        for (auto& weak : r.entries) {
            if (auto strong = weak.lock()) {
                auto* leaked = new std::shared_ptr<SharedConnection>(std::move(strong));
                (void)leaked;
            }
        }
        r.entries.clear();
        r.owner = self;
    }
    return r;
}

}  // namespace

// True when a process other than this one holds the layer's lock on the file now at
// path (which need not be the file this process has open under that name).
bool fileAtPathUsedElsewhere(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kTableLockOffset;
    fl.l_len = 1;
    const int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
    // The caller has no connection open on that file (only on the one it replaced), so
    // closing this descriptor drops no lock of ours.
    ::close(fd);
    return rc == 0 && fl.l_type != F_UNLCK;
}

void execSql(sqlite3* connection, const QString& sql, const QString& context) {
    char* err = nullptr;
    const int rc = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqliteError(connection, rc, context);
}

std::shared_ptr<SharedConnection> SharedConnection::existing(const QString& path) {
    ConnectionRegistry& reg = connections();
    auto it = reg.entries.find(canonicalTablePath(path));
    if (it == reg.entries.end())
        return nullptr;
    return it->lock();
}

std::shared_ptr<SharedConnection> SharedConnection::acquire(const QString& path) {
    const QString key = canonicalTablePath(path);
    ConnectionRegistry& reg = connections();
    auto it = reg.entries.find(key);
    if (it != reg.entries.end()) {
        if (auto strong = it->lock()) {
            // Another file under the old name cannot share the old file's connection, log
            // and lock; it can be opened once every user of the old one has closed it.
            if (!strong->sameFileAtPath())
                throw tableFileReplacedError(key);
            return strong;
        }
    }
    std::shared_ptr<SharedConnection> conn(new SharedConnection(key));
    reg.entries.insert(key, conn);
    return conn;
}

SharedConnection::SharedConnection(const QString& path) : path_(path) {
    if (!QFileInfo::exists(path))
        throw DbError(ErrorKind::FileNotFound, QStringLiteral("Die Tabelle %1 existiert nicht.").arg(QDir::toNativeSeparators(path)));
    lock_ = FileLock(path, LockMode::Shared);
    removeStructureLeftovers(path);
    nativePath_ = QFile::encodeName(path);
    {
        // The file this connection works on is the one the lock holds open.
        struct stat st {};
        const int fd = lockDescriptor(path);
        if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(nativePath_.constData(), &st)) != 0)
            throw DbError(ErrorKind::Io, QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(path)), errno);
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    writable_ = QFileInfo(path).isWritable() && QFileInfo(QFileInfo(path).absolutePath()).isWritable();
    db_ = openTableFile(path, !writable_);
    try {
        if (!sameFileAtPath())
            throw tableFileReplacedError(path);
        sqlite3_commit_hook(db_, &SharedConnection::commitHook, this);
        def_ = readDefinition(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SharedConnection::~SharedConnection() {
    for (sqlite3_stmt* s : std::as_const(statements_))
        sqlite3_finalize(s);
    sqlite3_finalize(dataVersionStmt_);
    sqlite3_finalize(readBeginStmt_);
    sqlite3_finalize(readEndStmt_);
    if (db_) {
        if (depth_ > 0 || readOpen_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (writable_ && !sameFileAtPath() && !fileAtPathUsedElsewhere(path_)) {
            // The file was deleted or replaced while open. Its log (named after the path)
            // must not survive to be applied to the file now under that name: fold it into
            // the file that was opened, which keeps its rows wherever it went, and empty it.
            sqlite3_commit_hook(db_, nullptr, nullptr);
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        sqlite3_close_v2(db_);
    }
    ConnectionRegistry& reg = connections();
    auto it = reg.entries.find(path_);
    if (it != reg.entries.end() && it->expired())
        reg.entries.erase(it);
}

bool SharedConnection::sameFileAtPath() const {
    struct stat st {};
    if (::stat(nativePath_.constData(), &st) != 0)
        return false;
    return st.st_dev == device_ && st.st_ino == inode_;
}

int SharedConnection::commitHook(void* self) {
    // A non-zero answer turns the commit into a rollback (SQLITE_CONSTRAINT_COMMITHOOK,
    // reported by throwSqliteError as the replaced file).
    return static_cast<SharedConnection*>(self)->sameFileAtPath() ? 0 : 1;
}

void SharedConnection::setDefinition(const TableDef& def) {
    endRead();
    detachReaders();
    autoIncSerial_ = 0;
    writeDefinition(db_, def);
    def_ = readDefinition(db_);
    ++defVersion_;
    ++generation_;
}

void SharedConnection::reloadDefinition() {
    def_ = readDefinition(db_);
    ++defVersion_;
}

sqlite3_stmt* SharedConnection::cachedStatement(const QString& sql) {
    auto it = statements_.constFind(sql);
    if (it != statements_.constEnd()) {
        sqlite3_reset(it.value());
        sqlite3_clear_bindings(it.value());
        return it.value();
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    statements_.insert(sql, s);
    return s;
}

qint64 SharedConnection::dataVersion() {
    if (!dataVersionStmt_) {
        const int rc = sqlite3_prepare_v3(db_, "PRAGMA main.data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersionStmt_, nullptr);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    }
    qint64 v = 0;
    const int rc = sqlite3_step(dataVersionStmt_);
    if (rc == SQLITE_ROW)
        v = sqlite3_column_int64(dataVersionStmt_, 0);
    sqlite3_reset(dataVersionStmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    return v;
}

void SharedConnection::addReader(Reader* r) {
    if (!readers_.contains(r))
        readers_.append(r);
}

void SharedConnection::removeReader(Reader* r) { readers_.removeAll(r); }

void SharedConnection::detachReaders(Reader* except) {
    for (Reader* r : std::as_const(readers_))
        if (r != except)
            r->detachStatements();
}

void SharedConnection::begin() {
    if (depth_ == 0) {
        endRead();
        detachReaders();
        execSql(db_, writable_ ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"),
                QDir::toNativeSeparators(path_));
        rollbackOnly_ = false;
        ++transactionSerial_;
    }
    ++depth_;
}

void SharedConnection::commit() {
    if (depth_ <= 0)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Keine Transaktion aktiv (%1)").arg(QDir::toNativeSeparators(path_)));
    if (depth_ > 1) {
        --depth_;
        return;
    }
    detachReaders();
    if (rollbackOnly_) {
        depth_ = 0;
        rollbackOnly_ = false;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        ++generation_;
        throw DbError(ErrorKind::General,
                      QStringLiteral("Die Transaktion wurde zurückgesetzt, weil ein innerer Teil abgebrochen wurde (%1)")
                          .arg(QDir::toNativeSeparators(path_)));
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The transaction stays open when COMMIT fails (e.g. busy); give it up so that
        // the connection is usable again, and report.
        const QByteArray msg = sqlite3_errmsg(db_);
        const int extended = sqlite3_extended_errcode(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        ++generation_;
        if (extended == SQLITE_CONSTRAINT_COMMITHOOK)
            throw tableFileReplacedError(path_);
        throw DbError(ErrorKind::Io, QStringLiteral("Die Transaktion konnte nicht abgeschlossen werden: %1").arg(QString::fromUtf8(msg)), rc);
    }
    depth_ = 0;
}

void SharedConnection::rollback() {
    if (depth_ <= 0)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Keine Transaktion aktiv (%1)").arg(QDir::toNativeSeparators(path_)));
    if (depth_ > 1) {
        --depth_;
        rollbackOnly_ = true;
        return;
    }
    detachReaders();
    depth_ = 0;
    rollbackOnly_ = false;
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++generation_;
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
}

void SharedConnection::checkpoint() {
    if (!writable_ || deferred_ > 0)
        return;
    foldLog();
}

void SharedConnection::foldLog() {
    if (!sameFileAtPath())
        throw tableFileReplacedError(path_);
    endRead();
    detachReaders();
    int logFrames = 0, done = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
}

namespace {
// SQLite's own threshold: the log is folded into the file after a commit once it holds
// this many pages.
constexpr int kAutoCheckpointPages = 1000;
}  // namespace

void SharedConnection::deferSyncs() {
    if (deferred_++ > 0 || !writable_)
        return;
    // No log is folded into the file after a commit, and nothing syncs.
    sqlite3_wal_autocheckpoint(db_, 0);
    execSql(db_, QStringLiteral("PRAGMA synchronous=OFF"), QDir::toNativeSeparators(path_));
}

void SharedConnection::resumeSyncs() {
    if (deferred_ <= 0 || --deferred_ > 0 || !writable_)
        return;
    execSql(db_, QStringLiteral("PRAGMA synchronous=NORMAL"), QDir::toNativeSeparators(path_));
    sqlite3_wal_autocheckpoint(db_, kAutoCheckpointPages);
}

void SharedConnection::checkpointUnsynced() {
    if (!writable_ || deferred_ <= 0)
        return;
    // Synchronous is off while deferred: the checkpoint syncs neither the log nor the file.
    foldLog();
}

int SharedConnection::runReadStatement(sqlite3_stmt*& stmt, const char* sql) {
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void SharedConnection::openRead() {
    // Deferred: the read itself starts with the next statement.
    const int rc = runReadStatement(readBeginStmt_, "BEGIN");
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    readOpen_ = true;
    ++readEpoch_;
}

void SharedConnection::endRead() {
    if (!readOpen_)
        return;
    readOpen_ = false;
    // Ended also when a reader fails to let go (the failure is still raised).
    struct Finish {
        SharedConnection* c;
        ~Finish() {
            if (c->runReadStatement(c->readEndStmt_, "COMMIT") != SQLITE_OK)
                sqlite3_exec(c->db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } finish{this};
    detachReaders();
}

void SharedConnection::releaseRead() {
    if (readHolds_ > 0 && --readHolds_ == 0)
        endRead();
}

void SharedConnection::rememberAutoInc(qint64 next) {
    autoIncSerial_ = depth_ > 0 && writable_ ? transactionSerial_ : 0;
    autoIncKnown_ = next;
}

qint64 SharedConnection::readStoredAutoInc() {
    sqlite3_stmt* get = cachedStatement(QStringLiteral("SELECT value FROM main.vln_info WHERE key='autoinc_next'"));
    qint64 next = 1;
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW)
        next = sqlite3_column_int64(get, 0);
    sqlite3_reset(get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    if (next < 1)
        next = 1;
    checkAutoIncAvailable(next, path_);
    return next;
}

qint64 SharedConnection::peekAutoInc() {
    // Every insert of a row with an AutoInc field asks: inside a write transaction the
    // value this connection keeps up to date needs no reading.
    if (autoIncCached()) {
        checkAutoIncAvailable(autoIncKnown_, path_);
        return autoIncKnown_;
    }
    const qint64 next = readStoredAutoInc();
    rememberAutoInc(next);
    return next;
}

qint64 SharedConnection::nextAutoInc() {
    endRead();
    const qint64 next = readStoredAutoInc();
    sqlite3_stmt* put = cachedStatement(QStringLiteral("INSERT OR REPLACE INTO main.vln_info(key, value) VALUES('autoinc_next', ?)"));
    sqlite3_bind_int64(put, 1, autoIncAfter(next));
    autoIncSerial_ = 0;
    const int rc = sqlite3_step(put);
    sqlite3_reset(put);
    if (rc != SQLITE_DONE)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    rememberAutoInc(autoIncAfter(next));
    return next;
}

void SharedConnection::noteAutoIncUsed(qint64 value) {
    sqlite3_stmt* put = cachedStatement(QStringLiteral(
        "INSERT INTO main.vln_info(key, value) VALUES('autoinc_next', ?1) "
        "ON CONFLICT(key) DO UPDATE SET value = max(coalesce(value, 1), ?1)"));
    sqlite3_bind_int64(put, 1, autoIncAfter(value));
    const bool cached = autoIncCached();
    autoIncSerial_ = 0;  // unknown until the write is done
    const int rc = sqlite3_step(put);
    sqlite3_reset(put);
    if (rc != SQLITE_DONE)
        throwSqliteError(db_, rc, QDir::toNativeSeparators(path_));
    if (cached)
        rememberAutoInc(std::max(autoIncKnown_, autoIncAfter(value)));
}

}  // namespace db
