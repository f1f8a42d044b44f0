#pragma once
// Runs part of a test in a forked child: to kill a write halfway, or to race
// two writers. The child reports back through a pipe.

#include <functional>
#include <string>
#include <sys/types.h>

namespace layout_test {

class ChildProcess {
public:
    // The child runs `body` with the write end of the report pipe, writes
    // what it returns to the pipe and exits with 0. A child whose body
    // throws, or whose report cannot be written, exits with kChildFailed.
    explicit ChildProcess(std::function<std::string(int reportFd)> body);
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
