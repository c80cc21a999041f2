#pragma once
// The one way the program runs an external console program (the layout programs of the
// relationship charts, the picture converter) and waits for it: in a given folder, with the
// program and its arguments as a list (no shell ever reads them, so a blank, a quote or a
// ";" in a file name is just part of that name), with a status text while it runs and a
// cancel that ends it. The result tells a program that did not start, ended with an exit
// code other than 0, crashed or was cancelled from one that did its work; callers treat
// only the last as success.

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

struct CommandResult {
    enum Outcome { Finished, NotStarted, Crashed, Cancelled, TimedOut };
    Outcome outcome = NotStarted;
    int exitCode = -1;  // the program's exit code when it finished, else -1
    QString error;      // what went wrong, for the caller's message

    bool ok() const { return outcome == Finished && exitCode == 0; }
    // The code as the callers of the old routine read it: the exit code, -1 when the
    // program could not be started.
    int code() const { return outcome == Finished ? exitCode : -1; }
};

class CommandRunner {
public:
    // Shown while the program runs and taken back afterwards (the window puts it into its
    // status bar); empty texts are not shown.
    std::function<void(const QString& text)> showStatus;
    // Asked about every 50 ms while the program runs; true ends the program (cancel).
    std::function<bool()> cancelRequested;
    // 0: wait as long as the program runs.
    int timeoutMs = 0;

    // ExecCmdLine: runs program with arguments in workDir and waits for its end while the
    // application's events keep running (the windows repaint, the cancel button answers).
    CommandResult ExecCmdLine(const QString& workDir, const QString& program, const QStringList& arguments,
                              const QString& statusText);
};

// A short German text of a failed result ("... konnte nicht gestartet werden", "... endete
// mit Fehlercode 3", ...), for the callers' messages.
QString CommandFailureText(const QString& program, const CommandResult& result);

}  // namespace exchange
