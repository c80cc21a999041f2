// Splitting a file over media of limited free space and joining it again. The media are
// folders whose free space is simulated: a capacity per folder minus the bytes it holds.
#include "common/multicopy.h"

#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <random>

using namespace windowtest;
using testsupport::CallKind;

namespace {

// Fixture for the split and join tests. Free space comes from the capacities table and the files
// actually lying in each folder, so a medium fills up while CopyToDisks writes to it, and no real
// drive has to be small. The prompts of the copy routines go to the scripted user, whose answers a
// test queues before the call and whose recorded messages it compares afterwards.
class MultiCopyTest : public ::testing::Test {
protected:
    // The lambdas capture this and read the table at the time of the call, so media added later in
    // a test count as well. SetMediumSpace hands back the functions it replaces; they must be
    // kept, because the setting outlives this fixture.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        previous = SetMediumSpace(MediumSpace{
            [this](const QString& folder) { return capacity(folder) - used(folder); },
            [this](const QString& folder) { return capacity(folder); }});
    }
    // Puts the former functions back, since the installed lambdas point into a fixture that is
    // about to be destroyed.
    void TearDown() override { SetMediumSpace(previous); }

    // A folder standing for a medium of the given size.
    QString medium(const QString& name, qint64 size) {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        // The key is the absolute path, the same form capacity() looks up, so a folder spelled
        // another way still finds its size.
        capacities[QDir(path).absolutePath()] = size;
        return path;
    }
    // A folder that was not registered through medium() counts as 2^40 bytes, so it does not run
    // out of space in these tests.
    qint64 capacity(const QString& folder) const {
        return capacities.value(QDir(folder).absolutePath(), qint64(1) << 40);
    }
    // Adds up the files directly in the folder; subfolders are not entered. A medium of 45000
    // bytes holding a part of 40000 therefore has 5000 left.
    static qint64 used(const QString& folder) {
        qint64 sum = 0;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            sum += file.size();
        return sum;
    }

    // Fills a file with pseudo-random bytes and returns them for the later comparison. The size is
    // the seed, so each run gives the same content, and two files of equal size are identical.
    // Irregular bytes make swapped or repeated parts show up, which a constant filling would hide.
    // The file is closed when the QFile goes out of scope, before the caller uses it.
    QByteArray makeFile(const QString& path, qint64 size) {
        std::mt19937 random{unsigned(size)};
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random() & 0xFF);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return bytes;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
    // need a non-empty expected value to mean anything.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // QFileInfo reports 0 for a file that does not exist. A check for size 0 therefore has to go
    // with a check that the name is there.
    static qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }
    // The file names in a folder.
    static QStringList names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir tmp;
    QHash<QString, qint64> capacities;
    MediumSpace previous;
    // Declared before the guard that refers to it, so it is built first and destroyed last.
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
};

// Closing messages of the copy routines: the first ends a successful split as well as a successful
// join, the second a join that was given up.
const QString kDone = QStringLiteral("Diskettenkopie beendet");
const QString kWrong = QStringLiteral("Falsche Diskette");

}  // namespace

// Part 0 keeps the plain name. Later parts get $k before the first dot, not the last, so
// Daten.tar.gz becomes Daten$2.tar.gz; a name without a dot gets it at the end.
TEST(MultiCopyNames, PartNames) {
    const struct {
        const char* name;
        int k;
        const char* part;
    } cases[] = {
        {"Daten.zip", 0, "Daten.zip"},
        {"Daten.zip", 1, "Daten$1.zip"},
        {"Daten.zip", 12, "Daten$12.zip"},
        {"Daten.tar.gz", 2, "Daten$2.tar.gz"},
        {"Daten", 3, "Daten$3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartFileName(QString::fromLatin1(c.name), c.k), QString::fromLatin1(c.part));
}

// Of 45000 free bytes only 40000 count, the next lower multiple of 10000. So 40000 bytes need one
// medium and 40001 two, 120000 need three and 120001 four. An empty file still needs one.
TEST_F(MultiCopyTest, DisksNeededCountsInStepsOf10000Bytes) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const struct {
        qint64 size;
        int disks;
    } cases[] = {{0, 1}, {40000, 1}, {40001, 2}, {80000, 2}, {120000, 3}, {120001, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(DisksNeeded(a, c.size), c.disks) << c.size;
}

TEST_F(MultiCopyTest, SplitOverThreeSmallMediaAndJoinGivesTheSameFile) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const QString b = medium(QStringLiteral("b"), 45000);
    const QString c = medium(QStringLiteral("c"), 48000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    // 105432 bytes make 40000 + 40000 + 25432. The odd remainder matters: a last part that is no
    // multiple of 10000 ends the join by itself.
    const QByteArray bytes = makeFile(source, 105432);

    // Only the second and third medium are asked for, because the first is given by the target
    // path. The answers are used in the order they are queued.
    user.answerFolder(b).answerFolder(c);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Daten.zip"))));
    EXPECT_EQ(user.messages(), (QStringList{QStringLiteral("Es sind mindestens 3 Disketten notwendig"),
                                            QStringLiteral("Legen Sie die nächste Diskette (Nr.2) ein"),
                                            QStringLiteral("Legen Sie die nächste Diskette (Nr.3) ein"),
                                            kDone}));
    EXPECT_EQ(names(a), QStringList{QStringLiteral("Daten.zip")});
    EXPECT_EQ(names(b), QStringList{QStringLiteral("Daten$1.zip")});
    EXPECT_EQ(names(c), QStringList{QStringLiteral("Daten$2.zip")});
    EXPECT_EQ(sizeOf(QDir(a).filePath(QStringLiteral("Daten.zip"))), 40000);
    EXPECT_EQ(sizeOf(QDir(b).filePath(QStringLiteral("Daten$1.zip"))), 40000);
    EXPECT_EQ(sizeOf(QDir(c).filePath(QStringLiteral("Daten$2.zip"))), 25432);

    // Forgets the messages of the split, so that the list compared below holds those of the join
    // alone.
    user.clearCalls();
    user.answerFolder(b).answerFolder(c);
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    ASSERT_TRUE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(user.messages(), (QStringList{QStringLiteral("Legen Sie Diskette Nr.2 ein"),
                                            QStringLiteral("Legen Sie Diskette Nr.3 ein"), kDone}));
    EXPECT_EQ(contents(joined), bytes);
}

TEST_F(MultiCopyTest, AFileThatFitsIsWrittenUnderItsOwnName) {
    const QString a = medium(QStringLiteral("a"), 100000);
    const QString source = tmp.filePath(QStringLiteral("Sicherung.zip"));
    // 12345 bytes fit on one medium and are no multiple of 10000, so neither a second medium nor
    // an empty end part comes into play.
    const QByteArray bytes = makeFile(source, 12345);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Sicherung.zip"))));
    EXPECT_EQ(names(a), QStringList{QStringLiteral("Sicherung.zip")});
    // The message about the least number of disks is absent here; it belongs to a split over
    // several media.
    EXPECT_EQ(user.messages(), QStringList{kDone});

    const QString joined = tmp.filePath(QStringLiteral("zurueck.zip"));
    ASSERT_TRUE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Sicherung.zip")), joined));
    EXPECT_EQ(contents(joined), bytes);
    // The calls were not cleared in between, so this covers split and join together: neither asked
    // for a folder.
    EXPECT_EQ(user.callsOf(CallKind::Folder).size(), 0);
}

TEST_F(MultiCopyTest, AFileOfWholeStepsJoinsAgain) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const QString b = medium(QStringLiteral("b"), 45000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    // 80000 bytes fill two parts of 40000 exactly, leaving no shorter part that could mark the
    // end.
    const QByteArray bytes = makeFile(source, 80000);
    user.answerFolder(b);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Daten.zip"))));
    // The last part is a multiple of 10000 bytes: an empty part beside it ends the join.
    EXPECT_EQ(names(b), (QStringList{QStringLiteral("Daten$1.zip"), QStringLiteral("Daten$2.zip")}));
    // The size alone would also be 0 for a missing file; the list of names above shows that the
    // part exists.
    EXPECT_EQ(sizeOf(QDir(b).filePath(QStringLiteral("Daten$2.zip"))), 0);

    user.clearCalls();
    user.answerFolder(b);
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    ASSERT_TRUE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(contents(joined), bytes);
    // No third medium is asked for, because the join finds the empty Daten$2.zip beside
    // Daten$1.zip.
    EXPECT_EQ(user.messages(), (QStringList{QStringLiteral("Legen Sie Diskette Nr.2 ein"), kDone}));
}

// A join that cannot find its next part must leave no half-written target behind, whether the user
// gives up at the question or at the choice of folder.
TEST_F(MultiCopyTest, MissingPartEndsTheJoinAndRemovesTheTarget) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const QString b = medium(QStringLiteral("b"), 45000);
    const QString c = medium(QStringLiteral("c"), 45000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    // 90000 bytes make parts of 40000, 40000 and 10000, so the part removed below lies in the
    // middle.
    makeFile(source, 90000);
    user.answerFolder(b).answerFolder(c);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Daten.zip"))));
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    const QString expected = QStringLiteral("Die erwartete Datei\r\n\r\n") +
                             QDir(b).filePath(QStringLiteral("Daten$1.zip")) +
                             QStringLiteral("\r\n\r\nist nicht auf der Diskette\r\n"
                                            "Legen Sie die richtige Diskette ein\r\n"
                                            "oder wählen Sie Abbrechen");

    // The middle part is gone: the user is asked, tries once more, then gives up.
    ASSERT_TRUE(QFile::remove(QDir(b).filePath(QStringLiteral("Daten$1.zip"))));
    user.clearCalls();
    // Answers in the order of the prompts: folder b, yes to trying again, folder b once more, then
    // no. The part is missing both times, so the same question comes twice.
    user.answerFolder(b).answer(true).answerFolder(b).answer(false);
    EXPECT_FALSE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(user.questions(), (QStringList{expected, expected}));
    EXPECT_EQ(user.messages().last(), kWrong);
    EXPECT_FALSE(QFile::exists(joined));

    // Cancelling the choice of the next medium ends it the same way.
    user.clearCalls();
    // An empty folder name stands for the cancelled choice.
    user.answerFolder(QString());
    EXPECT_FALSE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(user.messages().last(), kWrong);
    EXPECT_FALSE(QFile::exists(joined));
}

// A part of 40000 bytes does not end a join, since more could follow. With the empty end part gone
// the join goes on to ask for disk 3, does not find the part there either, and fails rather than
// passing off what it has as the whole file.
TEST_F(MultiCopyTest, LastPartOfWholeStepsWithoutItsEndAsksOnceMoreAndFails) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const QString b = medium(QStringLiteral("b"), 45000);
    const QString c = medium(QStringLiteral("c"), 45000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    makeFile(source, 80000);
    user.answerFolder(b);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Daten.zip"))));
    ASSERT_TRUE(QFile::remove(QDir(b).filePath(QStringLiteral("Daten$2.zip"))));  // parts of an older copy

    user.clearCalls();
    // Folder c is empty, so the question about the missing part follows at once and is answered
    // with no.
    user.answerFolder(b).answerFolder(c).answer(false);
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    EXPECT_FALSE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(user.messages(), (QStringList{QStringLiteral("Legen Sie Diskette Nr.2 ein"),
                                            QStringLiteral("Legen Sie Diskette Nr.3 ein"), kWrong}));
    EXPECT_FALSE(QFile::exists(joined));
}

// A part that turns out to be a file already read must be refused even though its name is the
// expected one; otherwise the target would hold the second part twice.
TEST_F(MultiCopyTest, NeverAppendsAPartTwice) {
    const QString a = medium(QStringLiteral("a"), 45000);
    const QString b = medium(QStringLiteral("b"), 45000);
    const QString c = medium(QStringLiteral("c"), 45000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    makeFile(source, 90000);
    user.answerFolder(b).answerFolder(c);
    ASSERT_TRUE(CopyToDisks(source, QDir(a).filePath(QStringLiteral("Daten.zip"))));
    // The third medium holds a link to the second part instead of the third.
    const QString third = QDir(c).filePath(QStringLiteral("Daten$2.zip"));
    ASSERT_TRUE(QFile::remove(third));
    // The name Daten$2.zip is right but leads to the 40000 bytes of Daten$1.zip, so a check of the
    // name alone would accept it.
    ASSERT_TRUE(QFile::link(QDir(b).filePath(QStringLiteral("Daten$1.zip")), third));

    user.clearCalls();
    user.answerFolder(b).answerFolder(c);
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    EXPECT_FALSE(CopyFromDisks(QDir(a).filePath(QStringLiteral("Daten.zip")), joined));
    EXPECT_EQ(user.messages().last(), kWrong);
    EXPECT_FALSE(QFile::exists(joined));
}

TEST_F(MultiCopyTest, TooLittleSpaceAsksForAnotherMedium) {
    // 39999 bytes would still hold three steps of 10000, yet this medium is refused for the
    // 50000-byte file, while the 45000 bytes of the other tests are accepted.
    const QString small = medium(QStringLiteral("small"), 39999);
    const QString big = medium(QStringLiteral("big"), 200000);
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    const QByteArray bytes = makeFile(source, 50000);
    user.answer(true).answerFolder(big);
    ASSERT_TRUE(CopyToDisks(source, QDir(small).filePath(QStringLiteral("Daten.zip"))));
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Diskette hat zu wenig freien Platz\r\n\r\n"
                                                           "Legen Sie eine andere Diskette ein\r\n"
                                                           "oder wählen Sie Abbrechen")});
    EXPECT_TRUE(names(small).isEmpty());
    // The refused medium does not use up a part number: the first part written still has the plain
    // name, and here it holds the whole file.
    EXPECT_EQ(contents(QDir(big).filePath(QStringLiteral("Daten.zip"))), bytes);

    // Abort ends the split.
    user.clearCalls();
    user.answer(false);
    EXPECT_FALSE(CopyToDisks(source, QDir(small).filePath(QStringLiteral("Daten.zip"))));
    EXPECT_TRUE(names(small).isEmpty());
}

// A target or first part in a folder that does not exist leads to a question instead of an
// immediate failure. No ends the call with false, yes leads to a choice of folder.
TEST_F(MultiCopyTest, AbortOnNoMediumEndsSplitAndJoin) {
    const QString source = tmp.filePath(QStringLiteral("Daten.zip"));
    makeFile(source, 5000);
    const QString gone = tmp.filePath(QStringLiteral("nicht da/Daten.zip"));
    user.answer(false);
    EXPECT_FALSE(CopyToDisks(source, gone));
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Keine Diskette eingelegt!")});

    user.clearCalls();
    user.answer(false);
    const QString joined = tmp.filePath(QStringLiteral("joined.zip"));
    EXPECT_FALSE(CopyFromDisks(gone, joined));
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Keine Diskette eingelegt!")});
    EXPECT_FALSE(QFile::exists(joined));

    // OK lets the user name the medium again.
    const QString a = medium(QStringLiteral("a"), 100000);
    user.clearCalls();
    user.answer(true).answerFolder(a);
    EXPECT_TRUE(CopyToDisks(source, gone));
    // The chosen folder replaces the missing one, while the file name of the original target is
    // kept.
    EXPECT_EQ(names(a), QStringList{QStringLiteral("Daten.zip")});
}

// Opening the target for writing would empty the source before it was read, so both directions
// have to notice that the two are one file. The unchanged bytes matter as much as the result
// false.
TEST_F(MultiCopyTest, NeverOverwritesTheFileItReadsFrom) {
    // 100000 bytes leave ample room for the 5000-byte file, so lack of space cannot be what stops
    // the copy.
    const QString a = medium(QStringLiteral("a"), 100000);
    const QString source = QDir(a).filePath(QStringLiteral("Daten.zip"));
    const QByteArray bytes = makeFile(source, 5000);
    // Split onto the medium that holds the source under the same name.
    EXPECT_FALSE(CopyToDisks(source, source));
    EXPECT_EQ(contents(source), bytes);
    ASSERT_EQ(user.messages().size(), 1);

    // Join into the first part itself.
    user.clearCalls();
    EXPECT_FALSE(CopyFromDisks(source, source));
    EXPECT_EQ(contents(source), bytes);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Datei\r\n") + source +
                                           QStringLiteral("\r\nkann nicht geöffnet werden")});
}

TEST_F(MultiCopyTest, UnreadableSourceIsReported) {
    const QString a = medium(QStringLiteral("a"), 100000);
    const QString missing = tmp.filePath(QStringLiteral("fehlt.zip"));
    EXPECT_FALSE(CopyToDisks(missing, QDir(a).filePath(QStringLiteral("fehlt.zip"))));
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Datei\r\n") + missing +
                                           QStringLiteral("\r\nkann nicht geöffnet werden")});
    // The source is found unreadable before a target is created, so no empty file stays on the
    // medium.
    EXPECT_TRUE(names(a).isEmpty());
}
