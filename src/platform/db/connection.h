#pragma once
// One SQLite connection per table file and process, shared by every Table object on that
// file, so that their writes and transactions never wait on each other. The connection
// holds a shared FileLock on the file for as long as it is open (see filelock.h), and
// keeps the table's description for all its users.

#include "platform/db/filelock.h"
#include "platform/db/tabledef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Runs SQL without results on a connection; DbError (via throwSqliteError) on failure.
void execSql(sqlite3* connection, const QString& sql, const QString& context = QString());

class SharedConnection {
public:
    // Something that keeps statements running on the connection (a Table walking its
    // rows). Before anyone writes, commits or checkpoints, every reader lets go of its
    // running statements so that it neither blocks nor sees a half state.
    class Reader {
    public:
        virtual ~Reader() = default;
        virtual void detachStatements() = 0;
    };

    // The connection of this process for the table file (FileNotFound, NotATable, InUse).
    static std::shared_ptr<SharedConnection> acquire(const QString& path);
    // The connection when this process has one open already, else nullptr.
    static std::shared_ptr<SharedConnection> existing(const QString& path);

    ~SharedConnection();
    SharedConnection(const SharedConnection&) = delete;
    SharedConnection& operator=(const SharedConnection&) = delete;

    sqlite3* handle() const { return db_; }
    QString path() const { return path_; }  // canonical
    bool writable() const { return writable_; }

    // The stored description, read once and shared.
    const TableDef& definition() const { return def_; }
    quint64 definitionVersion() const { return defVersion_; }
    // Writes a new description (and its SQLite indexes) inside a savepoint.
    void setDefinition(const TableDef& def);
    void reloadDefinition();

    // A prepared statement kept for reuse, reset and with bindings cleared. It must not
    // be left running: reset it after use.
    sqlite3_stmt* cachedStatement(const QString& sql);

    // Counts writes made through this connection (Tables compare it to their caches).
    quint64 generation() const { return generation_; }
    void bumpGeneration() { ++generation_; }
    // PRAGMA data_version: changes when another connection commits to the file.
    qint64 dataVersion();

    void addReader(Reader* r);
    void removeReader(Reader* r);
    // Lets every reader (except the given one) release its running statements.
    void detachReaders(Reader* except = nullptr);

    // Transactions, counted: only the outermost commit writes. A rollback inside a nested
    // transaction marks the whole transaction for rollback; the outermost commit then
    // rolls back and raises DbError, so that the failure is not taken for success.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }
    // Counts the outermost transactions begun: while one stays open and its number is the
    // same, nothing but this connection has written to the file since.
    quint64 transactionSerial() const { return transactionSerial_; }
    // Makes everything committed durable in the table file itself (checkpoint, synced).
    // While syncs are deferred it does nothing: the end of the bulk work does it.
    void checkpoint();

    // Bulk work made durable once at its end (db::DeferredSync). While deferred (counted),
    // nothing on this connection syncs: commits write the log only, the log is not folded
    // into the file after a commit, and a close folds it without syncing. A kill still
    // leaves the file at its last commit; only the durability against a power failure waits
    // for the end of the work.
    void deferSyncs();
    void resumeSyncs();
    bool syncsDeferred() const { return deferred_ > 0; }
    // Folds the committed log into the table file without syncing either of them: the end
    // of bulk work syncs the logs before and the files after, once for all tables.
    void checkpointUnsynced();
    dev_t device() const { return device_; }

    // A read transaction kept open over many statements while someone holds a read (see
    // db::ReadGuard), so that a loop of searches starts one read instead of one per
    // statement. It is opened by the next read (enterRead) and ended before anything is
    // written or a transaction begins (endRead), so that writes outside a transaction
    // still commit at once. Holds are counted.
    void holdRead() { ++readHolds_; }
    void releaseRead();
    void enterRead() {
        if (readHolds_ > 0 && !readOpen_ && depth_ == 0)
            openRead();
    }
    void endRead();
    bool readOpen() const { return readOpen_; }
    // Counts the reads opened: what was read in one of them is still what the file holds
    // while that read stays open and nothing is written through this connection.
    quint64 readEpoch() const { return readEpoch_; }

    // The next AutoInc value: peekAutoInc reads it, nextAutoInc draws it (the counter
    // moves on), noteAutoIncUsed keeps the counter above a value that was stored. Drawing
    // beyond the largest Integer raises DbError(General) (the numbers are exhausted).
    qint64 peekAutoInc();
    qint64 nextAutoInc();
    void noteAutoIncUsed(qint64 value);

    // True while the path still names the file this connection opened (same device and
    // inode). A table file deleted or replaced while open must not receive commits: they
    // would be lost, and its log would later be applied to whatever file took its place.
    // Every commit on the connection checks this (and fails with DbError(Io)), as do
    // checkpoint() and acquire().
    bool sameFileAtPath() const;

private:
    // Folds the committed log into the table file (a passive checkpoint); whether it syncs is
    // the connection's synchronous setting.
    void foldLog();
    explicit SharedConnection(const QString& path);
    static int commitHook(void* self);

    FileLock lock_;  // declared first: released after the connection is closed
    sqlite3* db_ = nullptr;
    QString path_;
    bool writable_ = true;
    QByteArray nativePath_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    TableDef def_;
    quint64 defVersion_ = 1;
    quint64 generation_ = 1;
    int depth_ = 0;
    int deferred_ = 0;
    quint64 transactionSerial_ = 0;
    bool rollbackOnly_ = false;
    QHash<QString, sqlite3_stmt*> statements_;
    QList<Reader*> readers_;
    sqlite3_stmt* dataVersionStmt_ = nullptr;
    // A read begins and ends with every display: its two statements are prepared once.
    sqlite3_stmt* readBeginStmt_ = nullptr;
    sqlite3_stmt* readEndStmt_ = nullptr;
    int readHolds_ = 0;
    bool readOpen_ = false;
    quint64 readEpoch_ = 0;
    // The next AutoInc value as this connection last read or wrote it, while the write
    // transaction of that number is open: nothing else can change it meanwhile.
    qint64 autoIncKnown_ = 0;
    quint64 autoIncSerial_ = 0;
    bool autoIncCached() const { return depth_ > 0 && writable_ && autoIncSerial_ == transactionSerial_; }
    void rememberAutoInc(qint64 next);
    // The next AutoInc value stored in the file (1 when none or less), checked to be
    // available; a read error throws.
    qint64 readStoredAutoInc();

    void openRead();
    // Runs one of the read's statements (prepared at its first use); answers SQLite's code.
    int runReadStatement(sqlite3_stmt*& stmt, const char* sql);
};

class Table;

// The connection an open table shares with every Table on its file (nullptr while the
// table is closed), for the layer's statements that read beside the cursor
// (readstatement.h).
std::shared_ptr<SharedConnection> connectionOf(const Table& table);

}  // namespace db
