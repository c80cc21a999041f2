#pragma once
// Runs a piece of code in a child process (fork) and returns its exit code, so that tests
// can check what another program sees: locks, and files left by a killed writer.
#include <functional>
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

}  // namespace testsupport
