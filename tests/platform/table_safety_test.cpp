// Table files under attack from outside the program: replaced or deleted while open, read
// from a folder the user cannot write, left half-restructured by a killed program, crafted
// to carry their own SQL, or damaged on disk.
#include "childprocess.h"
#include "tablefixture.h"

#include "platform/db/collation.h"
#include "platform/db/filelock.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::addRow;
using testsupport::errorKindOf;
using testsupport::TableFolder;
using testsupport::walk;

db::TableDef namesDef() {
    db::TableDef d;
    d.add("Nr", db::FieldType::Integer, 0, true).add("Name", db::FieldType::Alpha, 20);
    d.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    d.addIndex("InxName", "Name", db::ixCaseInsensitive);
    return d;
}

// A closed table file holding these names (numbered from 1), its log folded in.
void writeTable(const QString& folder, const QString& file, const QStringList& names) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.setDefinitionForCreate(namesDef());
    t.createTable();
    t.open();
    int nr = 1;
    for (const QString& name : names)
        addRow(t, {{"Nr", nr++}, {"Name", name}});
}

// A raw connection to a table file, as another program (or an attacker) would open it.
struct RawFile {
    sqlite3* c = nullptr;
    explicit RawFile(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &c, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        db::registerCollations(c);
    }
    ~RawFile() { sqlite3_close_v2(c); }
    void exec(const char* sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(c, sql, nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }
};

int countRows(const QString& folder, const QString& file) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM \"%1\"").arg(file));
    q.open();
    return q.value("N").toInt();
}

// ---------------------------------------------------------------- file identity

enum class Loss { Replaced, Deleted };
enum class Write { Post, TransactionCommit };

TEST(TableFileIdentity, AFileReplacedOrDeletedWhileOpenTakesNoWritesAndItsLogNeverReachesTheNextFile) {
    for (const Loss loss : {Loss::Replaced, Loss::Deleted}) {
        for (const Write write : {Write::Post, Write::TransactionCommit}) {
            SCOPED_TRACE(std::string(loss == Loss::Replaced ? "ersetzt" : "gelöscht") +
                         (write == Write::Post ? ", Post" : ", Transaktion"));
            TableFolder folder;
            QTemporaryDir elsewhere;
            writeTable(elsewhere.path(), "Neu.db", {"neu1", "neu2"});
            const QString path = folder.filePath("Namen.db");
            const QString newFile = elsewhere.filePath("Neu.db");

            auto t = folder.create("Namen.db", namesDef());
            addRow(*t, {{"Nr", 1}, {"Name", "alt1"}});  // committed, still in the log
            if (loss == Loss::Replaced)
                ASSERT_EQ(std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(path).constData()), 0);
            else
                ASSERT_TRUE(QFile::remove(path));  // the file alone, as a file manager does

            if (write == Write::Post) {
                t->append();
                t->setValue("Nr", 2);
                t->setValue("Name", "alt2");
                EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::Io);
                t->cancel();
            } else {
                t->startTransaction();
                addRow(*t, {{"Nr", 2}, {"Name", "alt2"}});
                EXPECT_EQ(errorKindOf([&] { t->commit(); }), db::ErrorKind::Io);
                EXPECT_FALSE(t->inTransaction());
            }
            EXPECT_EQ(errorKindOf([&] { t->flushBuffers(); }), db::ErrorKind::Io);
            if (loss == Loss::Replaced) {
                // The new file cannot share the old one's connection and log.
                EXPECT_EQ(errorKindOf([&] { folder.open("Namen.db"); }), db::ErrorKind::Io);
            }
            t.reset();

            if (loss == Loss::Deleted) {
                // Another program puts a table under the old name by copying a file.
                ASSERT_TRUE(QFile::copy(newFile, path));
            }
            auto again = folder.open("Namen.db");
            EXPECT_EQ(walk(*again, "Name"), (QStringList{"neu1", "neu2"}));
        }
    }
}

TEST(TableFileIdentity, LocalSqlWritesNothingIntoAFileReplacedWhileItsStatementIsPrepared) {
    TableFolder folder;
    QTemporaryDir elsewhere;
    writeTable(elsewhere.path(), "Neu.db", {"neu1", "neu2"});
    writeTable(folder.path(), "Namen.db", {"alt1"});
    {
        db::Query q;
        q.setDatabaseName(folder.path());
        q.setSql("INSERT INTO \"Namen.db\" (Nr, Name) VALUES (:nr, :name)");
        q.prepare();
        q.setParam("nr", 2);
        q.setParam("name", "alt2");
        q.execSql();
        ASSERT_EQ(std::rename(QFile::encodeName(elsewhere.filePath("Neu.db")).constData(),
                              QFile::encodeName(folder.filePath("Namen.db")).constData()),
                  0);
        q.setParam("nr", 3);
        q.setParam("name", "alt3");
        EXPECT_EQ(errorKindOf([&] { q.execSql(); }), db::ErrorKind::Io);
    }
    auto again = folder.open("Namen.db");
    EXPECT_EQ(walk(*again, "Name"), (QStringList{"neu1", "neu2"}));
}

// ---------------------------------------------------------------- read-only folder

TEST(ReadOnlyFolder, ATableWhoseRowsAreStillInItsLogShowsAllOfThem) {
    TableFolder folder;
    writeTable(folder.path(), "Namen.db", {"a", "b"});
    const QString path = folder.filePath("Namen.db");
    {
        // Two rows committed into the log, which the writer never folded into the file.
        RawFile raw(path);
        sqlite3_db_config(raw.c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        raw.exec("INSERT INTO data(Nr, Name) VALUES (3, 'c'), (4, 'd')");
    }
    QFile::remove(path + "-shm");
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fileBefore = file.readAll();
    file.close();

    // The folder is readable but not writable for the reader. Tests may run as root, who
    // may write anywhere: the reading child then gives up its rights.
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), root ? 0755 : 0555), 0);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ::chmod(QFile::encodeName(path + "-wal").constData(), 0644);
    constexpr int kNoRights = 90, kError = 91;
    const int seen = testsupport::runInChild([&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return kNoRights;
        if (QFileInfo(folder.path()).isWritable())
            return kNoRights;
        try {
            db::Table t;
            t.setDatabaseName(folder.path());
            t.setTableName("Namen.db");
            t.open();
            return walk(t, "Name") == QStringList{"a", "b", "c", "d"} ? t.recordCount() : kError;
        } catch (const db::DbError&) {
            return kError;
        }
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    EXPECT_EQ(seen, 4);
    // Reading changed nothing in the folder.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fileBefore);
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
}

// ---------------------------------------------------------------- leftovers

QStringList hiddenFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(QRegularExpression("^\\."));
}

TEST(StructureLeftovers, ARestructureKilledMidwayLeavesNothingBehindAfterTheNextOpen) {
    TableFolder folder;
    writeTable(folder.path(), "Namen.db", {});
    const QString path = folder.filePath("Namen.db");
    constexpr int kRows = 200000;
    {
        RawFile raw(path);
        raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                 "INSERT INTO data(Nr, Name) SELECT i, 'Name ' || i FROM n");
    }
    // Files of the user and of other tables with similar names stay.
    const QString livePid = QString::number(::getpid());
    const QStringList keep = {".Namen.db.vlntmp-notiz", "Namen.db.vlntmp", ".Andere.db.0123abcd.vlntmp",
                              ".Namen.db.vlntmp-" + livePid + "-0", ".Namen.db.0123abcd.vlntmp.txt"};
    for (const QString& name : keep) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Inhalt");
    }
    const QStringList before = hiddenFiles(folder.path());

    // A program restructuring the table is killed while it copies the rows.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            db::addFields(path, {db::FieldDef{"Zusatz", db::FieldType::Alpha, 10, false}});
        } catch (...) {
        }
        ::_exit(0);
    }
    const QRegularExpression building("^\\.Namen\\.db\\.[0-9a-f]{8}\\.vlntmp$");
    QElapsedTimer waited;
    waited.start();
    bool seen = false;
    while (!seen && waited.elapsed() < 60000) {
        seen = !hiddenFiles(folder.path()).filter(building).isEmpty();
        if (!seen)
            ::usleep(200);
    }
    ::usleep(20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restructure ended before it could be stopped";
    const QStringList left = hiddenFiles(folder.path());
    ASSERT_GT(left.size(), before.size()) << left.join(", ").toStdString();

    auto t = folder.open("Namen.db");
    EXPECT_EQ(t->recordCount(), kRows);
    EXPECT_FALSE(t->hasField("Zusatz"));
    t.reset();
    EXPECT_EQ(hiddenFiles(folder.path()), before);
    for (const QString& name : keep)
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
}

// ---------------------------------------------------------------- crafted files

TEST(CraftedTableFile, TriggersStoredInTheFileDoNotRun) {
    TableFolder folder;
    writeTable(folder.path(), "Namen.db", {"a", "b"});
    {
        RawFile raw(folder.filePath("Namen.db"));
        raw.exec("CREATE TRIGGER wipe_insert AFTER INSERT ON data BEGIN DELETE FROM data; END");
        raw.exec("CREATE TRIGGER wipe_update AFTER UPDATE ON data BEGIN DELETE FROM data; END");
        raw.exec("CREATE TRIGGER wipe_delete AFTER DELETE ON data BEGIN DELETE FROM data; END");
    }
    {
        auto t = folder.open("Namen.db");
        addRow(*t, {{"Nr", 3}, {"Name", "c"}});
        t->first();
        t->edit();
        t->setValue("Name", "A");
        t->post();
        t->last();
        t->deleteRecord();
        t->refresh();
        EXPECT_EQ(walk(*t, "Name"), (QStringList{"A", "b"}));
    }
    // Local SQL attaches the file to a connection of its own: the same there.
    EXPECT_EQ(db::execSqlStatement(folder.path(), "INSERT INTO \"Namen.db\" (Nr, Name) VALUES (4, 'd')"), 1);
    EXPECT_EQ(db::execSqlStatement(folder.path(), "UPDATE \"Namen.db\" SET Name = 'B' WHERE Nr = 2"), 1);
    EXPECT_EQ(db::execSqlStatement(folder.path(), "DELETE FROM \"Namen.db\" WHERE Nr = 4"), 1);
    EXPECT_EQ(countRows(folder.path(), "Namen.db"), 2);
}

// ---------------------------------------------------------------- damaged files

// A table of long memos whose middle pages are overwritten with garbage, as a failing disk
// or a half-copied file leaves it: the rows there fail to read.
QString damagedMemoTable(const TableFolder& folder) {
    db::TableDef def;
    def.add("Nr", db::FieldType::Integer, 0, true).add("Text", db::FieldType::Memo, 1);
    def.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    const QString path = folder.filePath("Notizen.db");
    {
        db::Table t;
        t.setDatabaseName(folder.path());
        t.setTableName("Notizen.db");
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (int nr = 1; nr <= 400; ++nr)
            addRow(t, {{"Nr", nr}, {"Text", QString(20000, QChar(u'a' + nr % 26))}});
    }
    // Most pages hold the memos' overflow; a few of them in the middle are overwritten.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    const int pageSize = (uchar(header.at(16)) << 8 | uchar(header.at(17))) == 1 ? 65536
                                                                               : uchar(header.at(16)) << 8 | uchar(header.at(17));
    const qint64 size = f.size();
    EXPECT_GT(size, 4000000);
    f.seek(size / 2 / pageSize * pageSize);
    f.write(QByteArray(4 * pageSize, '\xAB'));
    return path;
}

TEST(DamagedTableFile, AFailedReadEndsInAnErrorAndTheTableStillClosesAndLetsGoOfItsFile) {
    TableFolder folder;
    const QString path = damagedMemoTable(folder);
    // Each record in a table opened for it alone: found by its key, its memo is then read by
    // row id, and that read meets the damage. The table is then closed, or only destroyed.
    const auto readUntilDamaged = [&](bool closeFirst) {
        for (int nr = 1; nr <= 400; ++nr) {
            {
                db::Table t;
                t.setDatabaseName(folder.path());
                t.setTableName("Notizen.db");
                try {
                    t.open();
                    if (t.findKey({nr}))
                        (void)t.value("Text").toString();
                    continue;
                } catch (const db::DbError&) {
                }
                if (closeFirst) {
                    try {
                        t.close();
                    } catch (...) {
                        return 3;
                    }
                    if (t.isActive() || db::usedInThisProcess(path))
                        return 4;
                }
            }  // the destructor after the failed read
            return db::usedInThisProcess(path) ? 5 : 0;
        }
        return 2;  // the damage went unnoticed
    };
    // In a child: a destructor that throws ends the whole program (std::terminate).
    for (const bool closeFirst : {true, false}) {
        const int code = testsupport::runInChild([&] { return readUntilDamaged(closeFirst); });
        EXPECT_EQ(code, 0) << (closeFirst ? "close" : "destructor")
                           << "; 2: no error, 3: close threw, 4: close kept the file, 5: the file stayed locked, "
                              "134: the program aborted";
    }
}

}  // namespace
