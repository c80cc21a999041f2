// The runner of external programs: exit codes come back as they are and only 0 counts as
// success, a program that cannot start or a folder that does not exist gives no exit code,
// the arguments reach the program untouched by any shell, the program runs in the folder
// given, and a cancel ends a program that would run on.

#include "exchange/commandrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exchange::CommandResult;
using exchange::CommandRunner;

TEST(CommandRunner, ExitCodesAndStarts) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString program;
        QStringList args;
        CommandResult::Outcome outcome;
        int code;
        bool ok;
    };
    const Case cases[] = {
        {"zero", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}, CommandResult::Finished, 0, true},
        {"three", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, CommandResult::Finished, 3, false},
        {"255", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 255")}, CommandResult::Finished, 255, false},
        {"missing program", QStringLiteral("vorlind-no-such-program"), {}, CommandResult::NotStarted, -1, false},
        {"killed", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, CommandResult::Crashed, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRunner runner;
        const CommandResult r = runner.ExecCmdLine(dir.path(), c.program, c.args, QString());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(exchange::CommandFailureText(c.program, r).isEmpty(), c.ok);
    }
    CommandRunner runner;
    const CommandResult r = runner.ExecCmdLine(dir.path() + QStringLiteral("/nicht-da"), QStringLiteral("true"), {}, {});
    EXPECT_EQ(r.outcome, CommandResult::NotStarted);
    EXPECT_EQ(r.code(), -1);
}

TEST(CommandRunner, ArgumentsReachTheProgramAsTheyAreInTheFolderGiven) {
    QTemporaryDir dir;
    const QString odd = QStringLiteral("Bild Müller; rm -rf x $(echo y) \"z\".png");
    CommandRunner runner;
    QStringList shown;
    runner.showStatus = [&shown](const QString& t) { shown << t; };
    const CommandResult r = runner.ExecCmdLine(dir.path(), QStringLiteral("touch"), {odd}, QStringLiteral("Grafik wird erstellt"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + u'/' + odd));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // The status was shown for the run and taken back after it.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Grafik wird erstellt"), QString()}));
    // An empty status text is not shown at all.
    shown.clear();
    runner.ExecCmdLine(dir.path(), QStringLiteral("true"), {}, QString());
    EXPECT_TRUE(shown.isEmpty());
}

TEST(CommandRunner, CancelEndsAProgramThatRunsOn) {
    CommandRunner runner;
    QElapsedTimer clock;
    clock.start();
    runner.cancelRequested = [&clock] { return clock.elapsed() > 200; };
    const CommandResult r = runner.ExecCmdLine(QString(), QStringLiteral("sleep"), {QStringLiteral("30")}, QString());
    EXPECT_EQ(r.outcome, CommandResult::Cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_LT(clock.elapsed(), 10000);

    CommandRunner timed;
    timed.timeoutMs = 200;
    EXPECT_EQ(timed.ExecCmdLine(QString(), QStringLiteral("sleep"), {QStringLiteral("30")}, QString()).outcome,
              CommandResult::TimedOut);
}

}  // namespace
