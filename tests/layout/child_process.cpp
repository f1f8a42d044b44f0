/*
 * Forks a child that sends its result through a pipe, and lets the parent read that report, poll,
 * kill and reap the child. pid_ and reaped_ together guard the process id: once the child has been
 * reaped, no method signals or waits for that id again, as the system may reuse it.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace layout_test {

namespace {

bool WriteAll(int fd, const std::string &bytes) noexcept
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so the loop goes on from where the last write
        // stopped.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

[[noreturn]] void RunChild(const std::function<std::string(int)> &body, int reportFd)
{
    // Failure is assumed until the whole report is written. Exceptions end here, since they must
    // not unwind into the child's copy of the test's stack.
    int status = ChildProcess::kChildFailed;
    try {
        if (WriteAll(reportFd, body(reportFd)))
            status = 0;
    } catch (...) {
    }
    // _exit: the child must not run the test framework's exit handlers.
    ::_exit(status);
}

} // namespace

ChildProcess::ChildProcess(std::function<std::string(int reportFd)> body)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // Both processes now hold both pipe ends. The parent has to close its write end, or ReadReport
    // would never see the end of the file.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        RunChild(body, fds[1]);
    }
    ::close(fds[1]);
    reportFd_ = fds[0];
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(reportFd_);
        // Keeps the destructor from closing the descriptor a second time.
        reportFd_ = -1;
    }
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !reaped_) {
        // Killing first keeps the wait from blocking on a child that would not end by itself.
        Kill();
        Wait();
    }
    if (reportFd_ >= 0)
        ::close(reportFd_);
}

std::string ChildProcess::ReadReport()
{
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(reportFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that every write end is closed; an error also ends the report, with what was
        // read so far.
        if (got <= 0)
            return report;
        report.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ChildProcess::WaitForSignalByte()
{
    char byte;
    ssize_t got;
    do
        got = ::read(reportFd_, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1;
}

bool ChildProcess::HasEnded()
{
    if (pid_ <= 0 || reaped_)
        return true;
    pid_t got;
    while ((got = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {
    }
    // An error other than an interruption counts as ended too, so a polling loop cannot spin
    // forever. The status stays in status_ for Wait().
    reaped_ = got == pid_ || got < 0;
    return reaped_;
}

void ChildProcess::Kill()
{
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, SIGKILL);
}

int ChildProcess::Wait()
{
    if (pid_ > 0 && !reaped_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
    }
    reaped_ = false;
    // With no process id left, a later Wait() returns the same status at once, and Kill() does
    // nothing.
    pid_ = -1;
    return status_;
}

} // namespace layout_test
