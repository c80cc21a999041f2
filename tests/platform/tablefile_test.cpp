// The table file: created whole or not at all, read back, and refused when it is not one
// of ours.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/filelock.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "childprocess.h"

namespace {

using db::DbError;
using db::ErrorKind;
using db::FieldType;

// The definition mixes cases that need care: a hyphen in Foko-Id, the SQL keyword TO as a field
// name, and field types from Integer to Blob. Tests compare it whole with what is read back, so a
// change here changes what they cover.
db::TableDef sampleDef() {
    db::TableDef d;
    d.add("PN", FieldType::Integer, 0, true)
        .add("Foko-Id", FieldType::Alpha, 14)
        .add("TO", FieldType::Alpha, 1)
        .add("Text", FieldType::Alpha, 100)
        .add("Wert", FieldType::Number)
        .add("Tag", FieldType::Date)
        .add("ActDate", FieldType::Timestamp)
        .add("Ja", FieldType::Logical)
        .add("Bild", FieldType::Blob)
        .add("Memo", FieldType::Memo, 1);
    // The second index spans two fields and combines two options, so reading it back has to
    // recover the field order as well as both flags.
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
        .addIndex("InxFoko", "Foko-Id;TO", db::ixCaseInsensitive | db::ixDescending);
    return d;
}

// The kind of error f raises; nullopt when it raises none.
std::optional<ErrorKind> kindOf(const std::function<void()>& f) {
    // Only DbError is turned into a kind. Another exception type passes through and fails the
    // calling test instead of being counted as a refusal.
    try {
        f();
    } catch (const DbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// The handle is closed only when the open succeeds; when openTableFile throws, control leaves
// before there is a handle to close.
std::optional<ErrorKind> openKind(const QString& path) {
    return kindOf([&] {
        sqlite3* c = db::openTableFile(path, false);
        sqlite3_close_v2(c);
    });
}

TEST(TableFile, CreatedFileDescribesItselfBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Probe.db");
    db::createTableFile(path, sampleDef());
    sqlite3* c = db::openTableFile(path, false);
    EXPECT_EQ(db::readDefinition(c), sampleDef());
    sqlite3_close_v2(c);
    // Nothing but the table itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Probe.db"});
}

// Three creations on one path: the first gets two rows, the second fails and must leave those
// rows, the third succeeds and must leave none.
TEST(TableFile, ReplacingKeepsNoOldRowsAndAFailedCreationKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Probe.db");
    db::createTableFile(path, sampleDef());
    {
        sqlite3* c = db::openTableFile(path, false);
        db::execSql(c, "INSERT INTO data(PN) VALUES (1),(2)");
        sqlite3_close_v2(c);
    }
    db::TableDef broken = sampleDef();
    // The index names a field the definition lacks. Everything else in it is valid, so the refusal
    // can only come from the index.
    broken.addIndex("InxX", "Gibtsnicht", 0);
    EXPECT_EQ(kindOf([&] { db::createTableFile(path, broken); }), ErrorKind::FieldNotFound);
    {
        sqlite3* c = db::openTableFile(path, false);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c, "SELECT count(*) FROM data", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        // Still the two rows inserted before the failed creation, so the old file was neither
        // emptied nor replaced.
        EXPECT_EQ(sqlite3_column_int(s, 0), 2);
        sqlite3_finalize(s);
        sqlite3_close_v2(c);
    }
    db::createTableFile(path, sampleDef());
    sqlite3* c = db::openTableFile(path, false);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM data", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close_v2(c);
}

TEST(TableFile, InvalidDefinitionsAreRefused) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        db::TableDef def;
    };
    std::vector<Case> cases;
    cases.push_back({"no fields", db::TableDef{}});
    {
        db::TableDef d;
        // Together with the 256 case below this pins the limits of an Alpha size from outside: 0
        // is too small, 256 too large.
        d.add("A", FieldType::Alpha, 0);
        cases.push_back({"alpha of size 0", d});
    }
    {
        db::TableDef d;
        d.add("A", FieldType::Alpha, 256);
        cases.push_back({"alpha of size 256", d});
    }
    {
        db::TableDef d;
        // SQLite compares column names without regard to ASCII case, so Name and name would be the
        // same column.
        d.add("Name", FieldType::Alpha, 5).add("name", FieldType::Integer);
        cases.push_back({"duplicate name in other case", d});
    }
    {
        db::TableDef d;
        // A column called rowid would shadow SQLite's built-in row id of that name.
        d.add("rowid", FieldType::Integer);
        cases.push_back({"name hiding the row id", d});
    }
    {
        db::TableDef d;
        d.add("A", FieldType::Integer).add("B", FieldType::Integer);
        d.addIndex("PrimaryIndex", "A", db::ixPrimary).addIndex("Second", "B", db::ixPrimary);
        cases.push_back({"two primary indexes", d});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Which kind is raised does not matter here, only that one is. The cases share the path
        // X.db, so a file left by one would show up in the check below.
        EXPECT_TRUE(kindOf([&] { db::createTableFile(dir.filePath("X.db"), c.def); }).has_value());
        EXPECT_FALSE(QFile::exists(dir.filePath("X.db")));
    }
}

TEST(TableFile, FilesThatAreNoTableGiveNotATable) {
    QTemporaryDir dir;
    // The QFile is local, so it is flushed and closed by the time the caller uses the returned
    // path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    QByteArray random(64 * 1024, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(4711);
    for (char& ch : random)
        ch = char(gen.bounded(256));

    // A foreign SQLite database.
    const QString foreign = dir.filePath("Fremd.db");
    {
        sqlite3* c = nullptr;
        sqlite3_open(foreign.toUtf8().constData(), &c);
        // The foreign file also has a table called data; finding that name is therefore not enough
        // to accept a file.
        sqlite3_exec(c, "CREATE TABLE data(x); INSERT INTO data VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(c);
    }
    // One of ours, cut in half.
    const QString full = dir.filePath("Voll.db");
    db::TableDef def = sampleDef();
    db::createTableFile(full, def);
    {
        sqlite3* c = db::openTableFile(full, false);
        // The recursion starts at 1 and adds i+1 while i is below 3000, which gives PN 1 to 3000
        // and a file large enough to cut.
        db::execSql(c, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                       "INSERT INTO data(PN, Text) SELECT i, printf('Zeile %d mit etwas Text', i) FROM n");
        sqlite3_close_v2(c);
    }
    QFile fullFile(full);
    ASSERT_TRUE(fullFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = fullFile.readAll();
    // With more than 8192 bytes, the half kept is at least 4096 and still begins with the intact
    // 100-byte SQLite header.
    ASSERT_GT(bytes.size(), 8192);
    const QString truncated = write("Halb.db", bytes.left(bytes.size() / 2));
    // One of ours whose description was removed.
    const QString undescribed = dir.filePath("Ohne.db");
    db::createTableFile(undescribed, def);
    {
        sqlite3* c = db::openTableFile(undescribed, false);
        db::execSql(c, "DROP TABLE vln_fields");
        sqlite3_close_v2(c);
    }

    // Kopf.db carries the real 16-byte signature followed by random bytes. The explicit length 16
    // keeps the closing zero byte, which a plain string conversion would drop.
    const QString cases[] = {
        write("Text.db", "PN;Name\n1;Müller\n"),
        write("Leer.db", QByteArray()),
        write("Zufall.db", random),
        write("Kopf.db", QByteArray("SQLite format 3\0", 16) + random.left(200)),
        foreign,
        truncated,
        undescribed,
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(openKind(path), ErrorKind::NotATable);
        // Reading such a file through the shared connection gives the same error.
        EXPECT_EQ(kindOf([&] { db::SharedConnection::acquire(path); }), ErrorKind::NotATable);
        // And so does opening it as a table, which stays closed.
        db::Table t;
        t.setTableName(path);
        EXPECT_EQ(kindOf([&] { t.open(); }), ErrorKind::NotATable);
        EXPECT_FALSE(t.isActive());
        // A refused open must give up its hold on the file, or later exclusive use would be
        // blocked.
        EXPECT_FALSE(db::usedInThisProcess(path));
    }
    EXPECT_EQ(openKind(dir.filePath("Fehlt.db")), ErrorKind::FileNotFound);
    EXPECT_EQ(openKind(dir.path()), ErrorKind::NotATable);
}

TEST(FileLockTest, OtherProcessesSeeSharedAndExclusiveUse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Ahnen.db");
    db::createTableFile(path, sampleDef());
    // The child's result tells the cases apart: 0 is granted, 1 is refused as in use, 2 is another
    // DbError. The child's lock ends with the lambda, so one probe does not disturb the next.
    auto childTakes = [&](db::LockMode mode) {
        return testsupport::runInChild([&] {
            try {
                db::FileLock lock(path, mode);
                return 0;
            } catch (const DbError& e) {
                return e.kind() == ErrorKind::InUse ? 1 : 2;
            }
        });
    };
    EXPECT_EQ(childTakes(db::LockMode::Exclusive), 0);
    {
        db::FileLock shared(path, db::LockMode::Shared);
        EXPECT_EQ(childTakes(db::LockMode::Shared), 0);
        EXPECT_EQ(childTakes(db::LockMode::Exclusive), 1);
        {
            // In this process exclusive use on top of shared use is granted (our own
            // connections are never kept out) and is what the other process sees.
            db::FileLock exclusive(path, db::LockMode::Exclusive);
            db::FileLock second(path, db::LockMode::Exclusive);
            // One shared and two exclusive locks are counted separately: 1 + 2 = 3.
            EXPECT_EQ(db::holdersInThisProcess(path), 3);
            EXPECT_EQ(childTakes(db::LockMode::Shared), 1);
        }
        // Back to shared use only: readers of other programs are welcome again.
        EXPECT_EQ(childTakes(db::LockMode::Shared), 0);
        EXPECT_EQ(childTakes(db::LockMode::Exclusive), 1);
    }
    EXPECT_FALSE(db::usedInThisProcess(path));
    EXPECT_EQ(childTakes(db::LockMode::Exclusive), 0);
}

TEST(FileLockTest, AnotherProcessHoldingTheFileBlocksOurExclusiveUseAndReplacing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Ehen.db");
    db::createTableFile(path, sampleDef());
    // Both pipes must exist before the fork so that parent and child share them: toParent reports
    // that the lock is held, toChild tells the child to finish.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs no destructors of the enclosing scopes; otherwise
    // it would delete the temporary folder the parent still uses.
    if (pid == 0) {
        // The other program: holds the table shared until told to stop.
        int code = 0;
        try {
            db::FileLock lock(path, db::LockMode::Shared);
            char c = 'r';
            // Written only after the lock is taken, so the parent's blocking read cannot return
            // this byte too early.
            if (::write(toParent[1], &c, 1) != 1)
                code = 3;
            if (::read(toChild[0], &c, 1) != 1)
                code = 4;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_TRUE(db::usedByOtherProcess(path));
    try {
        db::FileLock lock(path, db::LockMode::Exclusive);
        ADD_FAILURE() << "exclusive use granted while another process reads";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InUse);
        EXPECT_TRUE(e.message().contains("anderen Programm"));
    }
    // Shared use is still granted beside the child's shared lock, while replacing the file is
    // refused.
    db::FileLock shared(path, db::LockMode::Shared);
    EXPECT_EQ(kindOf([&] { db::createTableFile(path, sampleDef()); }), ErrorKind::InUse);
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A nonzero code names the step that failed in the child: 2 an exception, 3 the write, 4 the
    // read.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's own shared lock is still alive here and must not count as another process.
    EXPECT_FALSE(db::usedByOtherProcess(path));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);
}

}  // namespace
