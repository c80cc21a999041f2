#pragma once
// Runs a piece of code in a child process (fork) and returns its exit code, so that tests
// can check what another program sees: locks, and files left by a killed writer.
#include <QByteArray>

#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The child runs body and leaves with its result (no destructors, no test framework).
// A child that writes to a table must not find that file open in this process at the
// fork: SQLite's per-process lock bookkeeping would be inherited with it.
// A child killed by a signal gives 128 + the signal number; a failed fork gives -1.
inline int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes the child's body answers, read by this process through a pipe; nothing when the
// child did not end normally with them (a crash, a failed fork).
inline std::optional<QByteArray> outputOfChild(const std::function<QByteArray()>& body) {
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(out[0]);
        int code = 0;
        try {
            const QByteArray said = body();
            for (qsizetype done = 0; done < said.size();) {
                const ssize_t n = ::write(out[1], said.constData() + done, size_t(said.size() - done));
                if (n <= 0) {
                    code = 97;
                    break;
                }
                done += n;
            }
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

}  // namespace testsupport
