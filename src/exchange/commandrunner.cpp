/*
 * Starts an external program and keeps a local event loop running until it ends, cannot start, or
 * is killed on cancel or timeout. The signal handlers and the poll timer only set flags, which are
 * evaluated after the loop in a fixed order. A second function turns the outcome into a message.
 */
#include "exchange/commandrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace exchange {

CommandResult CommandRunner::ExecCmdLine(const QString& workDir, const QString& program, const QStringList& arguments,
                                         const QString& statusText) {
    CommandResult result;
    if (!workDir.isEmpty() && !QFileInfo(workDir).isDir()) {
        // The outcome keeps its default NotStarted here, so callers treat a missing folder like a
        // program that could not start.
        result.error = QStringLiteral("Verzeichnis nicht vorhanden: ") + workDir;
        return result;
    }
    const bool withStatus = !statusText.isEmpty() && showStatus;
    if (withStatus) showStatus(statusText);
    // Clears the status text on every way out of the function, including the early returns.
    struct StatusBack {
        const std::function<void(const QString&)>* show;
        bool active;
        ~StatusBack() {
            if (active) (*show)(QString());
        }
    } statusBack{&showStatus, withStatus};

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
    // The program's output is not read by anyone; it must not fill a pipe and block it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());

    QEventLoop loop;
    bool ended = false, failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only a failed start has to end the loop here, because no finished signal follows it.
        // After a crash, finished still arrives.
        if (e == QProcess::FailedToStart) {
            ended = failedToStart = true;
            loop.quit();
        }
    });
    QTimer poll;
    poll.setInterval(50);
    bool cancelled = false, timedOut = false;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Cancel is tested before the timeout and wins when both apply.
        if (cancelRequested && cancelRequested()) cancelled = true;
        else if (timeoutMs > 0 && clock.elapsed() > timeoutMs) timedOut = true;
        else return;
        // The loop is not left here; it ends with the finished signal that follows the kill.
        process.kill();
    });
    process.start();
    // A failed start can be reported inside start() itself. Its quit() would then come before
    // exec() and be lost, leaving the loop waiting for good.
    if (!ended) {
        poll.start();
        loop.exec();
    }
    poll.stop();
    if (failedToStart) {
        result.outcome = CommandResult::NotStarted;
        result.error = process.errorString();
        return result;
    }
    // Must come before the crash test, since a killed process is reported as CrashExit too.
    if (cancelled || timedOut) {
        result.outcome = cancelled ? CommandResult::Cancelled : CommandResult::TimedOut;
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = CommandResult::Crashed;
        result.error = process.errorString();
        return result;
    }
    result.outcome = CommandResult::Finished;
    result.exitCode = process.exitCode();
    return result;
}

QString CommandFailureText(const QString& program, const CommandResult& r) {
    const QString name = QFileInfo(program).fileName();
    switch (r.outcome) {
    case CommandResult::NotStarted:
        return name + QStringLiteral(" konnte nicht gestartet werden") +
               (r.error.isEmpty() ? QString() : QStringLiteral(": ") + r.error);
    case CommandResult::Crashed: return name + QStringLiteral(" wurde abnormal beendet");
    case CommandResult::Cancelled: return name + QStringLiteral(" wurde abgebrochen");
    case CommandResult::TimedOut: return name + QStringLiteral(" antwortet nicht und wurde beendet");
    case CommandResult::Finished:
        break;
    }
    // An empty text means success, so callers can test the text alone.
    return r.exitCode == 0 ? QString()
                           : name + QStringLiteral(" endete mit Fehlercode ") + QString::number(r.exitCode);
}

}  // namespace exchange
