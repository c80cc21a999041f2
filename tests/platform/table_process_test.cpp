// What other processes see: exclusive use keeps them out while our own second table
// object still works, and a writer killed in the middle of a transaction leaves the file
// readable with its last committed state.
#include "childprocess.h"
#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/stat.h>

namespace {

using testsupport::runInChild;
using testsupport::TableFolder;

// Exit codes of the child that tries to open the table.
constexpr int kOpened = 0, kInUse = 1, kOtherError = 2;

int openInOtherProcess(const QString& folder, bool exclusive) {
    return runInChild([&] {
        try {
            db::Table t;
            t.setDatabaseName(folder);
            t.setTableName("Ahnen.db");
            t.setExclusive(exclusive);
            t.open();
            return t.value("FName").toString() == "Erster" ? kOpened : kOtherError;
        } catch (const db::DbError& e) {
            return e.kind() == db::ErrorKind::InUse ? kInUse : kOtherError;
        }
    });
}

TEST(TableProcesses, ExclusiveUseKeepsOtherProgramsOutButNotOurOwnTables) {
    TableFolder folder;
    {
        auto setup = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
        testsupport::addRow(*setup, {{"PN", 1}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"FName", "Erster"}});
    }
    auto main = folder.open("Ahnen.db", true);
    EXPECT_EQ(openInOtherProcess(folder.path(), false), kInUse);
    EXPECT_EQ(openInOtherProcess(folder.path(), true), kInUse);

    // A grid or local SQL of this program reads and writes the same file meanwhile.
    auto grid = folder.open("Ahnen.db");
    EXPECT_EQ(grid->value("FName").toString(), "Erster");
    testsupport::addRow(*grid, {{"PN", 2}, {"Vater", 1}, {"Mutter", 0}, {"Geschl", "f"}});
    auto second = folder.open("Ahnen.db", true);
    EXPECT_EQ(second->recordCount(), 2);
    main->refresh();
    EXPECT_EQ(main->recordCount(), 2);

    main->close();
    second->close();
    // Only shared use left: other programs may read, not take it exclusively.
    EXPECT_EQ(openInOtherProcess(folder.path(), false), kOpened);
    EXPECT_EQ(openInOtherProcess(folder.path(), true), kInUse);
    grid->close();
    EXPECT_EQ(openInOtherProcess(folder.path(), true), kOpened);
}

TEST(TableProcesses, KilledWriterLeavesTheLastCommittedState) {
    TableFolder folder;
    {
        auto setup = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
        setup->startTransaction();
        for (int pn = 1; pn <= 100; ++pn)
            testsupport::addRow(*setup, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
        setup->commit();
    }
    const QString memo(2000, QLatin1Char('x'));  // large rows: the open transaction spills into the log
    const int status = runInChild([&] {
        db::Table t;
        t.setDatabaseName(folder.path());
        t.setTableName("Ahnen.db");
        t.open();
        t.startTransaction();
        for (int pn = 101; pn <= 1100; ++pn)
            testsupport::addRow(t, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "f"}, {"Memo", memo}});
        t.commit();
        for (int pn = 1101; pn <= 1110; ++pn)  // single posts, each committed on its own
            testsupport::addRow(t, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "f"}});
        t.startTransaction();
        for (int pn = 2001; pn <= 6000; ++pn) {
            testsupport::addRow(t, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "u"}, {"Memo", memo}});
            if (pn == 4500)
                ::raise(SIGKILL);
        }
        t.commit();
        return 0;
    });
    ASSERT_EQ(status, 128 + SIGKILL);

    auto t = folder.open("Ahnen.db", true);
    EXPECT_EQ(t->recordCount(), 1110);
    EXPECT_TRUE(t->findKey({1100}));
    EXPECT_EQ(t->value("Memo").toString(), memo);
    EXPECT_TRUE(t->findKey({1110}));
    EXPECT_FALSE(t->findKey({2001}));
    t->last();
    EXPECT_EQ(t->value("PN").toInt(), 1110);
    // Every record reads back whole, walking both ways.
    EXPECT_EQ(testsupport::walk(*t, "Geschl").count("f"), 1010);
    EXPECT_EQ(testsupport::walkBack(*t, "PN").size(), 1110);
    // And the file takes new work.
    testsupport::addRow(*t, {{"PN", 2001}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
    t->flushBuffers();
    EXPECT_EQ(t->recordCount(), 1111);
}

// Bulk work over several tables that syncs once at its end: a kill before the end still
// leaves every table at its last commit; the end folds each log into its table file, so that
// the file alone holds the rows, and the tables sync at each commit again afterwards.
TEST(TableProcesses, DeferredSyncKeepsCommitsThroughAKillAndFoldsTheLogsAtItsEnd) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed before the end" : "ended");
        TableFolder folder;
        {
            auto persons = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
            auto unions = folder.create("Ehen.db", testsupport::layoutOf("Ehen.db"));
        }
        const QString memo(2000, QLatin1Char('x'));
        const int status = runInChild([&] {
            auto persons = folder.open("Ahnen.db");
            auto unions = folder.open("Ehen.db");
            db::DeferredSync durableAtEnd({persons.get(), unions.get()});
            for (int batch = 0; batch < 3; ++batch) {
                db::TransactionGuard guard({persons.get(), unions.get()});
                for (int i = 1; i <= 200; ++i) {
                    const int pn = batch * 200 + i;
                    testsupport::addRow(*persons, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"Memo", memo}});
                    testsupport::addRow(*unions, {{"PNM", pn}, {"ENrM", 1}, {"PNF", 0}, {"ENrF", 1}});
                }
                guard.commit();
            }
            {
                // A transaction open at the kill leaves nothing.
                db::TransactionGuard guard({persons.get(), unions.get()});
                testsupport::addRow(*persons, {{"PN", 9001}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "f"}});
                testsupport::addRow(*unions, {{"PNM", 9001}, {"ENrM", 1}, {"PNF", 0}, {"ENrF", 1}});
                if (killed)
                    ::raise(SIGKILL);
            }
            durableAtEnd.finish();
            // The tables still open: the logs are folded into the files, nothing left over.
            for (const QString& name : {QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db")}) {
                const QString copy = folder.filePath(QStringLiteral("copy-") + name);
                if (!QFile::copy(folder.filePath(name), copy))
                    return 3;
            }
            // And they take single posts (each committed and synced on its own) again.
            testsupport::addRow(*persons, {{"PN", 9002}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "f"}});
            return 0;
        });
        ASSERT_EQ(status, killed ? 128 + SIGKILL : 0);

        auto persons = folder.open("Ahnen.db", true);
        auto unions = folder.open("Ehen.db", true);
        EXPECT_EQ(persons->recordCount(), killed ? 600 : 601);
        EXPECT_EQ(unions->recordCount(), 600);
        EXPECT_TRUE(persons->findKey({600}));
        EXPECT_EQ(persons->value("Memo").toString(), memo);
        EXPECT_FALSE(persons->findKey({9001}));
        EXPECT_EQ(persons->findKey({9002}), !killed);
        if (killed)
            continue;
        // Each table file copied without its log holds every committed row.
        TableFolder copies;
        for (const QString& name : {QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db")})
            ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("copy-") + name), copies.filePath(name)));
        EXPECT_EQ(copies.open("Ahnen.db")->recordCount(), 600);
        EXPECT_EQ(copies.open("Ehen.db")->recordCount(), 600);
    }
}

TEST(TableProcesses, TablesInAFolderWithoutWriteAccessAreRead) {
    TableFolder folder;
    {
        auto setup = folder.create("Orte.db", testsupport::layoutOf("Orte.db"));
        testsupport::addRow(*setup, {{"Ort", "Ulm"}, {"Zusatz", "Donau"}});
        testsupport::addRow(*setup, {{"Ort", "Aalen"}});
    }
    // Shipped data: neither folder nor file may be written by the user.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath("Orte.db")).constData(), 0444), 0);
    const int status = runInChild([&] {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 10;  // as root the modes above would not bind
        db::Table t;
        t.setDatabaseName(folder.path());
        t.setTableName("Orte.db");
        t.setReadOnly(true);
        t.open();
        if (t.recordCount() != 2 || t.value("Ort").toString() != "Aalen")
            return 11;
        t.next();
        if (t.value("Zusatz").toString() != "Donau")
            return 12;
        t.close();
        t.setReadOnly(false);  // asked for writing, it still opens, and refuses changes
        t.open();
        try {
            t.append();
            return 13;
        } catch (const db::DbError& e) {
            return e.kind() == db::ErrorKind::InvalidState ? 0 : 14;
        }
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Orte.db"});
}

}  // namespace
