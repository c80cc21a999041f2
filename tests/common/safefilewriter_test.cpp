// Writing a file without writing through what stood under its name before.
#include "common/safefilewriter.h"
#include "platform/childprocess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_safefilewriter_test {

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SafeWriting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid() && outside.isValid());
        target = folder.path() + QStringLiteral("/Liste.txt");
        victim = outside.path() + QStringLiteral("/fremd.txt");
        put(victim, "fremder Inhalt");
    }
    // Nothing but the written file may be left in the folder (no stray new file).
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir folder, outside;
    QString target, victim;
};

TEST_F(SafeWriting, ReplacesAnOlderFileOnlyWhenComplete) {
    put(target, "alt");
    SafeFileWriter w(target);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("neu "));
    EXPECT_EQ(contents(target), QByteArray("alt"));  // the old file stands until the commit
    ASSERT_TRUE(w.write("und ganz"));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(contents(target), QByteArray("neu und ganz"));
    EXPECT_EQ(folderEntries(), QStringList{"Liste.txt"});
    EXPECT_TRUE(QFileInfo(target).permissions().testFlag(QFileDevice::ReadOther));
}

TEST_F(SafeWriting, CancelKeepsTheOldFile) {
    put(target, "alt");
    {
        SafeFileWriter w(target);
        ASSERT_TRUE(w.open());
        w.write("halb");
    }  // never committed
    EXPECT_EQ(contents(target), QByteArray("alt"));
    EXPECT_EQ(folderEntries(), QStringList{"Liste.txt"});
}

// A link planted under the name, to a file and to a name that does not exist yet, at the
// start or between the start and the commit: the link is refused and what it points to stays
// as it was.
TEST_F(SafeWriting, NeverWritesThroughALink) {
    for (const bool dangling : {false, true}) {
        for (const bool plantedLate : {false, true}) {
            const QString pointsTo = dangling ? outside.path() + QStringLiteral("/neu.txt") : victim;
            QFile::remove(target);
            QFile::remove(outside.path() + QStringLiteral("/neu.txt"));
            if (!plantedLate) ASSERT_TRUE(QFile::link(pointsTo, target));
            SafeFileWriter w(target);
            const bool opened = w.open();
            EXPECT_EQ(opened, plantedLate) << dangling;
            if (opened) {
                w.write("Prüfliste");
                ASSERT_TRUE(QFile::link(pointsTo, target));
                EXPECT_FALSE(w.commit()) << dangling;
            }
            EXPECT_FALSE(w.errorString().isEmpty());
            EXPECT_EQ(contents(victim), QByteArray("fremder Inhalt"));
            EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/neu.txt"))) << dangling << plantedLate;
            EXPECT_TRUE(QFileInfo(target).isSymLink());
            EXPECT_EQ(folderEntries(), QStringList{"Liste.txt"}) << dangling << plantedLate;  // no stray new file
        }
    }
    EXPECT_FALSE(WriteFileSafely(target, "x"));
    EXPECT_EQ(contents(victim), QByteArray("fremder Inhalt"));
}

TEST_F(SafeWriting, AFolderUnderTheNameOrAMissingFolderFails) {
    ASSERT_TRUE(QDir().mkpath(target));
    QString why;
    EXPECT_FALSE(WriteFileSafely(target, "x", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(WriteFileSafely(folder.path() + QStringLiteral("/fehlt/Liste.txt"), "x", &why));
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// A write that the system fails (a pulled stick, a full disk), in write() or when the commit
// flushes the rest: the old file stays, no new file is left, and the cause the caller's message
// shows is German.
TEST_F(SafeWriting, AFailedWriteKeepsTheOldFileAndSaysWhyInGerman) {
    struct Case {
        int error;
        bool atCommit;
        const char* cause;
    };
    const Case cases[] = {
        {EIO, false, "Ein-/Ausgabefehler (Datenträger nicht erreichbar?)"},
        {EIO, true, "Ein-/Ausgabefehler (Datenträger nicht erreichbar?)"},
        {ENOSPC, false, "Datenträger voll"},
        {ENOSPC, true, "Datenträger voll"},
        {EFBIG, false, "Datei zu groß"},
    };
    struct SeamReset {
        ~SeamReset() { SafeFileWriter::setWriteFaultForTesting(nullptr); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::strerror(c.error) << (c.atCommit ? " beim Abschluss" : ""));
        put(target, "alt");
        bool failNow = false;
        QStringList asked;
        SafeFileWriter::setWriteFaultForTesting([&](const QString& path) {
            asked << path;
            return failNow ? c.error : 0;
        });
        SafeFileWriter w(target);
        ASSERT_TRUE(w.open());
        failNow = !c.atCommit;
        EXPECT_EQ(w.write("neu"), c.atCommit);
        failNow = true;
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(asked.value(0), target);
        EXPECT_EQ(w.errorString(), QString::fromUtf8(c.cause));
        EXPECT_FALSE(w.refused());
        EXPECT_EQ(contents(target), QByteArray("alt"));
        EXPECT_EQ(folderEntries(), QStringList{"Liste.txt"});

        // The whole-file form hands the same message on.
        QString why;
        EXPECT_FALSE(WriteFileSafely(target, "neu", &why));
        EXPECT_EQ(why, QString::fromUtf8(c.cause));
        EXPECT_EQ(contents(target), QByteArray("alt"));
    }
}

// A write the system really refuses (the file-size limit of the process, which the system
// enforces on every write as on a full disk): the cause is the system's, said in German, and
// the old file stays.
TEST_F(SafeWriting, AWriteTheSystemRefusesGivesTheSystemsCause) {
    put(target, "alt");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool written = WriteFileSafely(target, QByteArray(64 * 1024, 'x'), &why);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, QStringLiteral("Datei zu groß"));
    EXPECT_EQ(contents(target), QByteArray("alt"));
    EXPECT_EQ(folderEntries(), QStringList{"Liste.txt"});
}

// A folder the user may not write: the writer names it as such in German, never with the
// system's own text, and the old file stays. Permissions do not bind the superuser: a run as
// root writes in a child that has become the unprivileged user "nobody".
TEST_F(SafeWriting, AFolderThatCannotBeWrittenIsNamedAsSuch) {
    put(target, "alt");
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0500), 0);
    constexpr int kNamed = 0, kWritten = 1, kOtherText = 2, kStillPrivileged = 3;
    const QString expected = QStringLiteral("Der Ordner ") + folder.path() + QStringLiteral(" ist schreibgeschützt (keine Berechtigung)");
    const int result = testsupport::runInChild([&] {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return kStillPrivileged;
        if (::geteuid() == 0)
            return kStillPrivileged;
        QString why;
        if (WriteFileSafely(target, "neu", &why))
            return kWritten;
        return why == expected ? kNamed : kOtherText;
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    EXPECT_EQ(result, kNamed) << "1: written, 2: another text, 3: the child kept its rights";
    EXPECT_EQ(contents(target), QByteArray("alt"));
}

}  // namespace

}  // namespace unit_safefilewriter_test
