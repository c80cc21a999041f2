// The frame of every check: run stamps, file names made of them, the error log with its
// failures, the list of error files of a folder and the reading of a clicked error line.
#include "checks/checklog.h"
#include "checks/plausibility.h"
#include "support/qtprinters.h"
#include "support/scratchhome.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Pins down the texts, file names and files that the check runs share, using the functions
// directly and no window. The parameterised suites feed one table row at a time through a
// function, so a new case is one more row in the matching INSTANTIATE list. ErrorLogTest covers
// what touches the disk: its scratch folder takes the files, and its scripted user records the
// messages that show whether a failure was reported. The log tests keep the order start, create,
// writeLine, close; the finished list is read back from disk only after close.
struct StampCase {
    // UTF-8 bytes, because some rows hold umlauts; the test decodes them with fromUtf8.
    const char* edit;
    // Decides the first stamp when the edit is empty: b with it, a without.
    bool lookupGroup;
    const char* expected;
};

class RunStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(RunStamp, FollowsTheLastCharacter) {
    const StampCase& c = GetParam();
    EXPECT_EQ(checks::NextCheckStamp(QString::fromUtf8(c.edit), c.lookupGroup), QString::fromUtf8(c.expected));
}

// The last character moves up by one code, so / becomes 0 and ` becomes a. After z, 9 or ä an a is
// appended instead: az gives aza. With five characters there is no room to append, so abcdz comes
// back unchanged. abcdef is first cut to abcde, whose e then becomes f.
INSTANTIATE_TEST_SUITE_P(Stamps, RunStamp,
                         ::testing::Values(StampCase{"aa", false, "ab"}, StampCase{"az", false, "aza"},
                                           StampCase{"abcdz", false, "abcdz"}, StampCase{"abcd9", true, "abcd9"},
                                           StampCase{"a8", false, "a9"}, StampCase{"a9", false, "a9a"},
                                           StampCase{"ab/", false, "ab0"}, StampCase{"a`", true, "aa"},
                                           StampCase{"abcdef", false, "abcdf"},  // only five characters count
                                           StampCase{"", true, "b"}, StampCase{"", false, "a"},
                                           StampCase{"ä", false, "äa"}, StampCase{"abcdä", false, "abcdä"}));

struct FileNameCase {
    const char* stamp;
    const char* expected;
};

class StampInFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(StampInFileName, KeepsToSafeCharacters) {
    const FileNameCase& c = GetParam();
    // Kind 1 supplies the word Personen of the expected name; only the stamp varies here.
    const QString name = checks::PlausiFileName(1, QString::fromUtf8(c.stamp));
    EXPECT_EQ(name, QStringLiteral("PlausiPersonen_") + QString::fromUtf8(c.expected) + QStringLiteral(".txt"));
    // A separator surviving from the stamp would move the file into another folder.
    EXPECT_FALSE(name.contains(u'/'));
}

// Each refused character becomes one underscore, so the length stays: ../x gives ___x. Blank, dot,
// slash and backslash are refused, while umlauts pass unchanged.
INSTANTIATE_TEST_SUITE_P(Names, StampInFileName,
                         ::testing::Values(FileNameCase{"ab", "ab"}, FileNameCase{"ab0", "ab0"}, FileNameCase{"../x", "___x"},
                                           FileNameCase{"a/b", "a_b"}, FileNameCase{"a b.", "a_b_"},
                                           FileNameCase{"äö", "äö"}, FileNameCase{"a\\b", "a_b"}));

// The kind number picks the word in the name. 0 and 10 have no word and give an empty string,
// which a caller must expect for a number outside the kinds.
TEST(CheckFileNames, KindWordsOfBothFamilies) {
    EXPECT_EQ(checks::PlausiFileName(5, QStringLiteral("ab")), QStringLiteral("PlausiVerbundene-Personen_ab.txt"));
    EXPECT_EQ(checks::PlausiFileName(9, QStringLiteral("ab")), QStringLiteral("PlausiMemoFehler_ab.txt"));
    EXPECT_EQ(checks::LookupFileName(7, QStringLiteral("ac")), QStringLiteral("Test_Abkürzungen_ac.txt"));
    EXPECT_EQ(checks::CheckKindWord(0), QString());
    EXPECT_EQ(checks::CheckKindWord(10), QString());
}

class ErrorLogTest : public ::testing::Test {
protected:
    // The tests append file names directly to path(), so it has to end with a slash.
    testsupport::ScratchHome home;
    testsupport::ScriptedInteraction user;
    // Holds a reference to user, so it must stay declared after it: members are destroyed in
    // reverse order, and the guard goes first.
    testsupport::InteractionGuard guard{user};
};

TEST_F(ErrorLogTest, WritesHeadLinesAndReplacesAnOlderFile) {
    const QString path = home.path() + QStringLiteral("PlausiPersonen_ab.txt");
    {
        // The inner scope closes this file before the log meets the name.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alter Inhalt, der viel länger ist als der neue Inhalt der Datei\r\n");
    }
    checks::CheckErrorLog log;
    log.start();
    // The head lines are passed at once; the log adds the empty line that separates them from the
    // messages.
    ASSERT_TRUE(log.create(path, {QStringLiteral("Personen-Test führte zu folgenden Meldungen:"), QStringLiteral("Status = ab")}));
    log.writeLine(QStringLiteral("1.) PN= 5 Fehler Lebensalter: 120:0:0"));
    ASSERT_TRUE(log.close());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // UTF-8, so that every tool on the desktop shows the umlauts.
    const QByteArray bytes = f.readAll();
    // Decoding with an explicit decoder makes invalid bytes visible through hasError, where
    // fromUtf8 would silently replace them.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    // Checked on the raw bytes: ü is C3 BC in UTF-8, but the single byte FC in Latin-1.
    EXPECT_TRUE(bytes.contains("f\xC3\xBChrte"));
    // Every line ends with CR LF, the last one included, and the head is closed by one empty line.
    EXPECT_EQ(text, QStringLiteral("Personen-Test führte zu folgenden Meldungen:\r\nStatus = ab\r\n\r\n"
                                   "1.) PN= 5 Fehler Lebensalter: 120:0:0\r\n"));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(ErrorLogTest, AFileThatCannotBeCreatedIsReportedAndStopsTheRun) {
    // Two folders nobody can write into: one without write permission (root still may, so
    // that case needs an ordinary user) and a "folder" below a regular file, which fails for
    // every user, root included.
    const QString locked = home.path() + QStringLiteral("gesperrt/");
    QDir().mkpath(locked);
    // Read and search permission stay, so only creating a file inside is refused.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile plain(home.path() + QStringLiteral("Datei"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString folder;
        // False when the running user can write there anyway, as root can; the case would then not
        // fail and is skipped.
        bool applies;
    } cases[] = {{locked, !QFileInfo(locked).isWritable()}, {home.path() + QStringLiteral("Datei/DBank/"), true}};
    int ran = 0;
    for (const auto& c : cases) {
        if (!c.applies) continue;
        SCOPED_TRACE(c.folder.toStdString());
        ++ran;
        // Forgets the messages of the previous case, so that the count of one below belongs to
        // this case alone.
        user.clearCalls();
        checks::CheckErrorLog log;
        log.start();
        EXPECT_FALSE(log.create(c.folder + QStringLiteral("EheFehler.txt"), {QStringLiteral("Kopf")}));
        EXPECT_TRUE(log.failed());
        // Writing after a failed create must be harmless: the caller may go on and learns of the
        // failure from failed() or close().
        log.writeLine(QStringLiteral("geht nirgends hin"));
        EXPECT_FALSE(log.close());
        // Exactly one message for the whole sequence: the refused line and the failed close add no
        // second one.
        ASSERT_EQ(user.messages().size(), 1);
        EXPECT_TRUE(user.messages().front().contains(QStringLiteral("EheFehler.txt")));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("EheFehler.txt")));
    }
    // Guards against a loop that skipped everything; the folder below a regular file applies to
    // every user, so at least one case runs.
    EXPECT_GE(ran, 1);
    // Gives the write permission back, so that no locked folder stays behind in the scratch home.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// While the file-size limit of the process is small, the lines beyond it are refused, as on
// a full disk.
class SmallFileSizeLimit {
public:
    explicit SmallFileSizeLimit(rlim_t bytes) {
        // Read before anything is changed, since the destructor restores exactly these values.
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a refused write fails, the process goes on
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard limit stays, because an ordinary process may
        // raise its soft limit again only up to the hard one.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Lifts the limit before the signal gets its old handling back, so that no write can meet the
    // small limit with the signal active.
    ~SmallFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};

TEST_F(ErrorLogTest, AWriteThatFailsMidwayIsReportedNotPassed) {
    const QString path = home.path() + QStringLiteral("PlausiPersonen_ab.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vollständige Liste des letzten Laufs\r\n");
    }
    checks::CheckErrorLog log;
    log.start();
    {
        // The limit holds for the whole process, so the scope ends before the results are read.
        // close() has to run inside it, because buffered lines may reach the disk only then.
        SmallFileSizeLimit limit(4096);
        // The file takes the open but not all lines: the lines are lost, and the close says so.
        ASSERT_TRUE(log.create(path, {QStringLiteral("Kopf")}));
        // Each line takes 43 bytes with its line break, so 2000 lines need 86000 bytes; only about
        // 95 of them fit into 4096.
        for (int i = 0; i < 2000; ++i) log.writeLine(QStringLiteral("1.) PN= 1 eine Meldung, die nicht ankommt"));
        // Set by hand: even a high message count must not make close() report success.
        log.counter = 2000;
        EXPECT_FALSE(log.close());
    }
    EXPECT_TRUE(log.failed());
    // One message for the run, however many lines were refused.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().front().contains(QStringLiteral("nicht vollständig")));
    // The incomplete list did not replace the last complete one.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("vollständige Liste des letzten Laufs\r\n"));
}

TEST_F(ErrorLogTest, ADeviceUnderTheNameIsNoErrorFile) {
    // The device exists on Linux; elsewhere the test has nothing to work on.
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no full device";
    checks::CheckErrorLog log;
    log.start();
    // Opening /dev/full works and only writing fails with a full disk, so the refusal already at
    // create() shows that more than the opening is checked.
    EXPECT_FALSE(log.create(QStringLiteral("/dev/full"), {QStringLiteral("Kopf")}));
    EXPECT_TRUE(log.failed());
    EXPECT_FALSE(log.close());
    // The refused name must be left alone, neither removed nor replaced by a regular file.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    EXPECT_EQ(user.messages().size(), 1);
}

TEST_F(ErrorLogTest, ListsTheErrorFilesByPatternOrder) {
    for (const char* name : {"Test_FamNamen_ab.txt", "PlausiPersonen_ab.txt", "EheFehler.txt", "KinderEheFehler.txt",
                             "QuellenGebTauf_ab.txt", "Foko-Id_1.txt", "Notizen.txt", "PlausiEhen_ac.txt"}) {
        // The files stay empty: the listing goes by the names alone.
        QFile f(home.path() + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The order is that of the patterns, not of the alphabet: Test_ comes before Foko-Id_. Within
    // the Plausi files the name decides, as PlausiEhen_ac was created last but precedes
    // PlausiPersonen_ab. Notizen.txt matches no pattern and is left out.
    EXPECT_EQ(checks::ListErrorFiles(home.path()),
              (QStringList{"EheFehler.txt", "KinderEheFehler.txt", "PlausiEhen_ac.txt", "PlausiPersonen_ab.txt",
                           "Test_FamNamen_ab.txt", "Foko-Id_1.txt", "QuellenGebTauf_ab.txt"}));
}

struct LineCase {
    const char* line;
    checks::ErrorLineTarget::Kind kind;
    // 0 when the line yields no person number.
    int pn;
    const char* a;  // file, table
    const char* b;  // entry, template
    const char* c;  // preferred
};

class ErrorLine : public ::testing::TestWithParam<LineCase> {};

// Kind and number are compared for each row; the texts only for the kinds that use them, so a
// filled text in a Person or None row would go unnoticed.
TEST_P(ErrorLine, NamesWhatTheJumpOpens) {
    using Kind = checks::ErrorLineTarget::Kind;
    const LineCase& c = GetParam();
    const checks::ErrorLineTarget t = checks::ParseErrorLine(QString::fromUtf8(c.line));
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.pn, c.pn);
    if (c.kind == Kind::SourceDocument) {
        EXPECT_EQ(t.file, QString::fromUtf8(c.a));
        EXPECT_EQ(t.entry, QString::fromUtf8(c.b));
    }
    if (c.kind == Kind::LookupEntry || c.kind == Kind::Place) {
        EXPECT_EQ(t.table, QString::fromUtf8(c.a));
        EXPECT_EQ(t.templateText, QString::fromUtf8(c.b));
        EXPECT_EQ(t.preferred, QString::fromUtf8(c.c));
    }
}

using K = checks::ErrorLineTarget::Kind;
// With two numbers in a line the first one counts: PN= 4 wins over PN= 6. Round and square
// brackets both enclose an entry and are dropped from it. The slash between blanks parts Jörg from
// Jürgen, while Köln/Rhein stays one text. Orte.db gives a Place, VNamen.db a LookupEntry.
INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorLine,
    ::testing::Values(LineCase{"3.) PN= 42 Fehler Lebensalter: 120:0:0", K::Person, 42, "", "", ""},
                      LineCase{"1.) PN= 7 wie vorherg. Ehe:  PNM=7 PNF=8", K::Person, 7, "", "", ""},
                      // the number ends the line: it may be cut, so it is not taken
                      LineCase{"1.) PN= 42", K::Person, 0, "", "", ""},
                      LineCase{"2.### EheNr-Fehler: PN= 4 EheNr. 0 mit PN= 6", K::Person, 4, "", "", ""},
                      LineCase{"4.) Datei /home/u/Dok/Kirche.rtf Ident=(12)", K::SourceDocument, 0,
                               "/home/u/Dok/Kirche.rtf", "12", ""},
                      LineCase{"5.) Datei /home/u/Dok/B_Liste.rtf Ident=[7]", K::SourceDocument, 0,
                               "/home/u/Dok/B_Liste.rtf", "7", ""},
                      LineCase{"1.) VNamen.db: Jörg / Jürgen, Memo: Leerzeilen", K::LookupEntry, 0, "VNamen.db", "Jörg",
                               "Jürgen"},
                      LineCase{"2.) Orte.db: Köln/Rhein, Nat: XX", K::Place, 0, "Orte.db", "Köln/Rhein", ""},
                      LineCase{"Status = ab     Datum: 15.12.2026", K::None, 0, "", "", ""}));

TEST(ErrorLinePosition, TakesTheLineUnderTheCaretWithItsLineBreak) {
    const QString text = QStringLiteral("Kopf\n\n1.) PN= 5 Meldung\n2.) PN= 6 ohne Umbruch");
    // Position 8 is the bracket after "1.": Kopf and the two line breaks take 0 to 5, so the line
    // starts at 6. The result comes without its line break.
    EXPECT_EQ(checks::LineAtPosition(text, 8), QStringLiteral("1.) PN= 5 Meldung"));
    EXPECT_EQ(checks::LineAtPosition(text, 0), QStringLiteral("Kopf"));
    // The last line without its line break is not taken.
    EXPECT_EQ(checks::LineAtPosition(text, int(text.size()) - 2), QString());
}

TEST_F(ErrorLogTest, SourceDocumentsOpenOnlyInsideTheDatabaseFolders) {
    const QString db = home.path() + QStringLiteral("db/");
    const QString outside = home.path() + QStringLiteral("anderswo/");
    QDir().mkpath(db + QStringLiteral("Dok"));
    QDir().mkpath(outside);
    for (const QString& p : {db + QStringLiteral("Dok/Kirche.rtf"), outside + QStringLiteral("fremd.rtf")}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The link lies inside db but its target does not, so a comparison of names alone would let it
    // through.
    QFile::link(outside + QStringLiteral("fremd.rtf"), db + QStringLiteral("verweis.rtf"));
    EXPECT_TRUE(checks::PathInsideFolders(db + QStringLiteral("Dok/Kirche.rtf"), {db}));
    EXPECT_FALSE(checks::PathInsideFolders(outside + QStringLiteral("fremd.rtf"), {db}));
    // The text starts with db, yet the two steps up end in anderswo: the path has to be resolved
    // before it is compared.
    EXPECT_FALSE(checks::PathInsideFolders(db + QStringLiteral("Dok/../../anderswo/fremd.rtf"), {db}));
    EXPECT_FALSE(checks::PathInsideFolders(db + QStringLiteral("verweis.rtf"), {db}));  // a link leading out
    // A file that does not exist is refused even when its name lies inside the folder.
    EXPECT_FALSE(checks::PathInsideFolders(db + QStringLiteral("fehlt.rtf"), {db}));
}

// Comma and point both serve as decimal sign, and blanks around the number are ignored. Empty and
// unreadable texts give 0.
TEST(Thresholds, EditTextsAsYears) {
    using checks::CheckThresholds;
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral("95")), 95.0);
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral("0,3")), 0.3);
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral(" 0.02 ")), 0.02);
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral("")), 0.0);
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral("x")), 0.0);
    // With the second argument true an empty edit means 50 instead of 0; a number that is given
    // still wins.
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral(""), true), 50.0);
    EXPECT_DOUBLE_EQ(CheckThresholds::parse(QStringLiteral("20.0"), true), 20.0);
}

TEST(GroupDate, TwoDigitYearsGetTheirCentury) {
    EXPECT_EQ(checks::GroupFrame::dateFromEdit(QStringLiteral("01.01.1998")), QDate(1998, 1, 1));
    // The century is left open: 1998 and 2098 would both pass, but year 98 would not.
    const QDate expanded = checks::GroupFrame::dateFromEdit(QStringLiteral("01.01.98"));
    EXPECT_EQ(expanded.month(), 1);
    EXPECT_EQ(expanded.year() % 100, 98);
    EXPECT_GE(expanded.year(), 1900);
    // A day the calendar does not have becomes today, as the date edit shows it when left:
    // only today's changes are tested then, never every record.
    EXPECT_EQ(checks::GroupFrame::dateFromEdit(QStringLiteral("31.02.2000")), QDate::currentDate());
}

}  // namespace
