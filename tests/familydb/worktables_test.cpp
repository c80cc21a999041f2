// The work tables of an open database (EnfTemp.db, PatTemp.db) are rebuilt at every open and
// need no durability: they are made without a single disk sync, while the family tables
// keep theirs. The syncs are counted by an SQLite file system that wraps the default one.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QMap>
#include <QString>

#include <sqlite3.h>

namespace {

using testsupport::HeadlessDbTest;
namespace tables = familydb::tables;

// Syncs per file name (the file's base name, with any temporary decoration).
QMap<QString, int> g_syncs;
// The default file system found when a SyncCounter is made. It must be set before countingOpen can
// run, and it stays set after the counter is gone, because files opened through the wrapper may
// still need it.
sqlite3_vfs* g_inner = nullptr;

// SQLite allocates this block as raw bytes and knows only its leading sqlite3_file, so `base` has
// to stay first for the casts to hold. No constructor runs here, which is why the name is a
// pointer: countingOpen creates it and countingClose deletes it.
struct CountingFile {
    sqlite3_file base;
    QString* name;
    sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_io_methods g_methods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int countingClose(sqlite3_file* f) {
    CountingFile* c = reinterpret_cast<CountingFile*>(f);
    const int rc = c->real->pMethods ? c->real->pMethods->xClose(c->real) : SQLITE_OK;
    delete c->name;
    return rc;
}
int countingRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int countingWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int countingTruncate(sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int countingSync(sqlite3_file* f, int flags) {
    // The count goes up before the call is passed on, so a sync that fails counts too. A name not
    // seen before starts at 0.
    g_syncs[*reinterpret_cast<CountingFile*>(f)->name] += 1;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int countingSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int countingLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int countingUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int countingCheck(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int countingControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int countingSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int countingDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int countingShmMap(sqlite3_file* f, int i, int s, int b, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), i, s, b, p);
}
int countingShmLock(sqlite3_file* f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); }
void countingShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int countingShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    CountingFile* c = reinterpret_cast<CountingFile*>(f);
    // The wrapped file's own structure begins right behind this one; szOsFile, set in SyncCounter,
    // reserves the room for both.
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    c->name = nullptr;
    // SQLite calls xClose after a failed open too if pMethods is set. Leaving it null until the
    // inner open has succeeded keeps countingClose away from a half-made file.
    c->base.pMethods = nullptr;
    const int rc = g_inner->xOpen(g_inner, name, c->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    // Only the last path component is kept: "/tmp/x/A.db-journal" is counted as "A.db-journal".
    // SQLite passes a null name for anonymous temporary files; those share the empty key.
    c->name = new QString(name ? QDir(QString::fromUtf8(name)).dirName() : QString());
    c->base.pMethods = &g_methods;
    return rc;
}

sqlite3_vfs g_counting;

// Installs the counting file system as the default while it lives.
class SyncCounter {
public:
    SyncCounter() {
        g_inner = sqlite3_vfs_find(nullptr);
        g_methods = {};
        // Version 2 announces the shared-memory methods to SQLite but not the memory-mapping pair
        // of version 3, which this table does not fill.
        g_methods.iVersion = 2;
        g_methods.xClose = countingClose;
        g_methods.xRead = countingRead;
        g_methods.xWrite = countingWrite;
        g_methods.xTruncate = countingTruncate;
        g_methods.xSync = countingSync;
        g_methods.xFileSize = countingSize;
        g_methods.xLock = countingLock;
        g_methods.xUnlock = countingUnlock;
        g_methods.xCheckReservedLock = countingCheck;
        g_methods.xFileControl = countingControl;
        g_methods.xSectorSize = countingSector;
        g_methods.xDeviceCharacteristics = countingDevice;
        g_methods.xShmMap = countingShmMap;
        g_methods.xShmLock = countingShmLock;
        g_methods.xShmBarrier = countingShmBarrier;
        g_methods.xShmUnmap = countingShmUnmap;
        // The copy takes over everything that is not about open files, such as deleting and path
        // handling, along with the inner system's private data. Only the fields set below differ.
        g_counting = *g_inner;
        g_counting.iVersion = 1;
        g_counting.zName = "vlncount";
        g_counting.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_inner->szOsFile;
        g_counting.xOpen = countingOpen;
        g_counting.pNext = nullptr;
        g_syncs.clear();
        // The 1 makes it the default. A connection picks its file system when it opens, so one
        // opened earlier is not counted.
        sqlite3_vfs_register(&g_counting, 1);
    }
    // A database opened under the counter may outlive it: its files still point to g_methods and
    // g_counting, which are globals and stay valid. Registering g_inner again only restores it as
    // the default.
    ~SyncCounter() {
        sqlite3_vfs_unregister(&g_counting);
        sqlite3_vfs_register(g_inner, 1);
    }
    // Syncs of every file whose name contains `part`.
    static int of(const QString& part) {
        // Matching by part adds a table's side files to its own count: "A.db" with 1 sync and
        // "A.db-journal" with 2 give 3 for "A.db".
        int n = 0;
        for (auto it = g_syncs.constBegin(); it != g_syncs.constEnd(); ++it)
            if (it.key().contains(part))
                n += it.value();
        return n;
    }
};

class WorkTablesTest : public HeadlessDbTest {};

// The database is created and filled before the counter exists, so the zeros speak of the open
// alone.
TEST_F(WorkTablesTest, AreMadeWithoutDiskSyncsWhileFamilyTablesKeepThem) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Muster", "Max"}});
    {
        SyncCounter counter;
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        EXPECT_EQ(SyncCounter::of(tables::EnfTemp), 0);
        EXPECT_EQ(SyncCounter::of(tables::PatTemp), 0);
        // They are usable work tables all the same.
        EXPECT_TRUE(database->CTab->isActive());
        EXPECT_TRUE(database->CPTab->isActive());
        EXPECT_TRUE(database->CTab->exclusive());

        // A family table made under the same counter is synced: the count is real.
        const QString other = state().DatabaseDir + QStringLiteral("anders/");
        ASSERT_TRUE(QDir().mkpath(other));
        database->MedienNeu(other);
        EXPECT_GT(SyncCounter::of(tables::Medien), 0);
    }
    // This database was opened through the counting file system and is closed after the counter
    // has ended. The second open uses the ordinary default and must again find CTab active, with
    // no records.
    database->CloseDBank();
    ASSERT_TRUE(openDatabase());
    EXPECT_TRUE(database->CTab->isActive());
    EXPECT_EQ(database->CTab->recordCount(), 0);
}

}  // namespace
