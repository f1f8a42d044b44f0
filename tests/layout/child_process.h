#pragma once
// Runs part of a test in a forked child: to kill a write halfway, or to race
// two writers. The child reports back through a pipe.

#include <functional>
#include <string>
#include <sys/types.h>

namespace layout_test {

// The user and group "nobody".
inline constexpr uid_t kUnprivilegedId = 65534;

enum class ChildUser { Same, Unprivileged };

class ChildProcess {
public:
    // The child runs `body` with the write end of the report pipe, writes
    // what it returns to the pipe and exits with 0. As ChildUser::Unprivileged
    // a root parent's child first becomes "nobody"; a child of anyone else
    // stays who it is, as permissions already stop it. A child that cannot
    // drop its privileges, or whose body throws, exits with kChildFailed.
    ChildProcess(ChildUser user, std::function<std::string(int reportFd)> body);
    // Kills and reaps a child that is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    static constexpr int kChildFailed = 99;

    bool Started() const noexcept { return pid_ > 0; }
    // Everything the child reports, up to its exit.
    std::string ReadReport();
    // Waits for one byte of report; false when the child ends first.
    bool WaitForSignalByte();
    // Whether the child has exited, without waiting for it. Its report stays
    // readable, and Wait() then gives its status at once.
    bool HasEnded();
    void Kill();
    // The child's status as waitpid gives it.
    int Wait();

private:
    pid_t pid_ = -1;
    int reportFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

} // namespace layout_test
