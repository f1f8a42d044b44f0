#include "layout/file_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layout {

FileBytes::FileBytes(const std::string &path) noexcept
{
    // O_NONBLOCK: opening a pipe that nobody writes to must not wait.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    missing_ = fd_ < 0 && (errno == ENOENT || errno == ENOTDIR);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileBytes::~FileBytes()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t FileBytes::Read(char *into, std::size_t capacity) noexcept
{
    if (fd_ < 0)
        return 0;
    ssize_t got;
    do
        got = ::read(fd_, into, capacity);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return static_cast<std::size_t>(got);
    // The end, or an error that no later read would mend.
    ::close(fd_);
    fd_ = -1;
    return 0;
}

} // namespace layout
