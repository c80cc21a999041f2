// A restore killed at any moment: a child process restores the table group from a folder
// copy or from an archive and is killed (SIGKILL) at one step after another; after each
// kill the database opens and holds, table for table, either the old or the restored rows,
// and nothing of the restore is left beside it.
#include "exchange/backup/archivenames.h"
#include "exchange/backup/backuprun.h"
#include "familydb/fields.h"
#include "familydb/stagedreplace.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace exchange::backup;
namespace tables = familydb::tables;
namespace f = familydb::fields;

// Every row of every table file of a folder, by table.
QMap<QString, QStringList> dumpTables(const QString& dir) {
    QMap<QString, QStringList> out;
    for (const QString& name : QDir(dir).entryList({"*.db"}, QDir::Files, QDir::Name)) {
        db::Table t;
        t.setTableName(dir + name);
        t.setReadOnly(true);
        t.open();
        QStringList rows;
        for (t.first(); !t.eof(); t.next()) {
            QStringList fields;
            for (int i = 0; i < t.fieldCount(); ++i)
                fields << t.field(i).asString();
            rows << fields.join('|');
        }
        t.close();
        out.insert(name, rows);
    }
    return out;
}

// Entries a restore leaves behind (staging folders, journals) in a folder.
QStringList restoreLeftovers(const QString& dir) {
    return QDir(dir).entryList({".vorlind-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

void copyFolder(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(from + name, to + name)) << name.toStdString();
}

class RestoreKill : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // The backup: a family with umlauts, two marriages of one man, half-siblings.
        addPersons({{1, 0, 0, "m", "Müller", "Jürgen", "01.02.1900"},
                    {2, 0, 0, "w", "Weiß", "Anna"},
                    {3, 0, 0, "w", "Groß", "Käthe"},
                    {4, 1, 2, "m", "Müller", "Otto"},
                    {5, 1, 3, "w", "Müller", "Lore"}});
        testsupport::appendRows(state().DatabaseDir, tables::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}},
                                 {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"}}});
        home = home_->path();
        QString lastSave;
        ASSERT_TRUE(BackupData({{1, state().DatabaseDir, home + "Sicherung/MeierHT.zip", true}}, ZipPacker, "",
                               QDate(2025, 3, 5), lastSave));
        ASSERT_TRUE(BackupData({{1, state().DatabaseDir, home + "Sicherung/MeierHT", true}}, NoPacker, "",
                               QDate(2025, 3, 5), lastSave));
        // The live database goes on after the backup: more persons, another union.
        addPersons({{6, 4, 0, "m", "Müller", "Hans"}, {7, 0, 0, "w", "Schäfer", "Grete"}});
        testsupport::appendRows(state().DatabaseDir, tables::Ehen, {{{f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}, {f::V, "X"}}});
        ASSERT_TRUE(openDatabase());
        database->CloseDBank();
        copyFolder(state().DatabaseDir, home + "alt/");
        oldTables = dumpTables(state().DatabaseDir);

        // The restored state, reached without a kill and opened once like every round.
        ASSERT_TRUE(restoreGroup({1, state().DatabaseDir, home + "Sicherung/MeierHT", true}, NoPacker).ok);
        ASSERT_TRUE(openDatabase());
        database->CloseDBank();
        newTables = dumpTables(state().DatabaseDir);
        ASSERT_NE(oldTables, newTables);
        ASSERT_EQ(newTables.value(tables::Ahnen).size(), 5);
    }

    void resetToOld() { copyFolder(home + "alt/", state().DatabaseDir); }

    // Restores in a child process that kills itself at step `killAt` (counted from 1).
    // Answers true when the child was killed, false when it finished first.
    bool restoreKilledAt(const BackupGroup& group, int kind, int killAt) {
        const pid_t child = ::fork();
        if (child == 0) {
            int step = 0;
            familydb::setReplacementStepObserver([&](const char*) {
                if (++step == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            const bool ok = restoreGroup(group, kind).ok;
            ::_exit(ok ? 0 : 3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return true;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restore failed without a kill";
        return false;
    }

    void killAtEveryStep(const BackupGroup& group, int kind) {
        const QString parent = QFileInfo(QDir::cleanPath(state().DatabaseDir)).absolutePath() + '/';
        int sawOld = 0, sawNew = 0;
        bool killed = true;
        for (int k = 1; killed; ++k) {
            SCOPED_TRACE(k);
            ASSERT_LT(k, 1000) << "the restore never finished";
            resetToOld();
            killed = restoreKilledAt(group, kind, k);
            ASSERT_TRUE(openDatabase()) << failures.toStdString();
            database->CloseDBank();
            const auto now = dumpTables(state().DatabaseDir);
            if (now == oldTables)
                ++sawOld;
            else if (now == newTables)
                ++sawNew;
            else
                ADD_FAILURE() << "half old, half new: " << now.value(tables::Ahnen).size() << " persons, "
                              << now.value(tables::Ehen).size() << " unions";
            EXPECT_TRUE(restoreLeftovers(parent).isEmpty()) << restoreLeftovers(parent).join(' ').toStdString();
            EXPECT_TRUE(restoreLeftovers(state().DatabaseDir).isEmpty())
                << restoreLeftovers(state().DatabaseDir).join(' ').toStdString();
        }
        // The kills fell both before and after the point of no return.
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 1);
    }

    // Runs `work` in a child process that meets `atStep` (counted from 1) of the replacement
    // steps and there kills itself (stop false) or stops until the test ends it (stop true).
    // Answers the child's id when it was killed or stopped there, 0 when it finished first.
    pid_t childStoppedAt(const std::function<bool()>& work, int atStep, bool stop) {
        const pid_t child = ::fork();
        if (child == 0) {
            int step = 0;
            familydb::setReplacementStepObserver([&](const char*) {
                if (++step == atStep)
                    ::kill(::getpid(), stop ? SIGSTOP : SIGKILL);
            });
            ::_exit(work() ? 0 : 3);
        }
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        if (WIFSTOPPED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            return child;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed without a kill";
        return 0;
    }
    static void endChild(pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    // The tables of the database folder are the old or the new ones, whole.
    void expectOldOrNew(const char* when) {
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        database->CloseDBank();
        const auto now = dumpTables(state().DatabaseDir);
        EXPECT_TRUE(now == oldTables || now == newTables)
            << when << ": half old, half new: " << now.value(tables::Ahnen).size() << " persons, "
            << now.value(tables::Ehen).size() << " unions";
    }

    QString home;
    QMap<QString, QStringList> oldTables, newTables;
};

// A copy backup killed while it swaps its files into the backup folder: the folder is read
// only once its swap is finished, so the restore gives the backed-up database or, when the
// kill fell before the swap, the earlier backup; never a mix of both.
TEST_F(RestoreKill, ACopyBackupKilledInItsSwapRestoresWhole) {
    const QString backup = home + "Sicherung/MeierHT/";
    copyFolder(backup, home + "Sicherung-alt/");
    const BackupGroup group{1, state().DatabaseDir, backup, true};
    int killedInSwap = 0;
    bool killed = true;
    for (int k = 1; killed; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, 1000) << "the backup never finished";
        resetToOld();
        copyFolder(home + "Sicherung-alt/", backup);
        const pid_t child = childStoppedAt(
            [&] {
                user.answerYes();  // the earlier backup is replaced
                return backupGroup(group, NoPacker).ok;
            },
            k, false);
        killed = child != 0;
        if (killed && familydb::ReplacementPending(backup))
            ++killedInSwap;
        const RunResult restored = restoreGroup(group, NoPacker);
        EXPECT_TRUE(restored.ok) << restored.error.toStdString();
        expectOldOrNew("after the restore");
    }
    EXPECT_GT(killedInSwap, 0) << "no kill fell inside the swap";
}

// A journal is told from a live one by its lock, not by the process id written in it: a
// restore that is stopped inside its swap keeps its journal from being replayed; once it is
// killed, the journal is replayed even though its id now names another living process.
TEST_F(RestoreKill, AJournalIsReplayedOnceItsProcessIsGoneWhateverItsId) {
    const BackupGroup group{1, state().DatabaseDir, home + "Sicherung/MeierHT", true};
    const QString journal = state().DatabaseDir + ".vorlind-staging.journal";
    // The first move of the swap: the journal is written and one table is moved.
    int firstMove = 0;
    for (int k = 1; !firstMove; ++k) {
        ASSERT_LT(k, 1000);
        resetToOld();
        const pid_t child = childStoppedAt([&] { return restoreGroup(group, NoPacker).ok; }, k, false);
        ASSERT_NE(child, 0) << "the restore finished before its swap";
        if (familydb::ReplacementPending(state().DatabaseDir))
            firstMove = k + 1;
    }
    resetToOld();
    const pid_t child = childStoppedAt([&] { return restoreGroup(group, NoPacker).ok; }, firstMove, true);
    ASSERT_NE(child, 0);
    EXPECT_FALSE(familydb::FinishInterruptedReplacements(state().DatabaseDir)) << "a running swap is left alone";
    EXPECT_TRUE(QFileInfo::exists(journal));
    endChild(child);

    // The id in the journal now names a process that lives (this test's parent), as after a
    // restart that gave the id to another program.
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    ASSERT_GT(lines.size(), 3);
    lines[2] = QByteArray::number(qint64(::getppid()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();
    expectOldOrNew("after the next opening");
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(RestoreKill, FromAFolderCopyLeavesTheOldOrTheNewDatabase) {
    killAtEveryStep({1, state().DatabaseDir, home + "Sicherung/MeierHT", true}, NoPacker);
}

TEST_F(RestoreKill, FromAnArchiveLeavesTheOldOrTheNewDatabase) {
    killAtEveryStep({1, state().DatabaseDir, home + "Sicherung/MeierHT.zip", true}, ZipPacker);
}

}  // namespace
