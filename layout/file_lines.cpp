/*
 * Hands out a regular file's text line by line from a buffer that Fill() tops up. Next() searches
 * what is buffered and reads more only when no line break is left there. Both move the same two
 * offsets, and lineStart_ never passes scanned_.
 */
#include "layout/file_lines.h"

#include "layout/ini_syntax.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layout {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

} // namespace

FileLines::FileLines(const std::string &path) noexcept
{
    // O_NONBLOCK: opening a pipe that nobody writes to must not wait.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    atEnd_ = fd_ < 0;
}

FileLines::~FileLines()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileLines::Fill()
{
    // Dropping the returned lines first keeps the buffer down to the unfinished line plus one
    // chunk. It also moves the bytes, so a view from an earlier Next() goes stale here.
    if (lineStart_ > 0) {
        buffer_.erase(0, lineStart_);
        scanned_ -= lineStart_;
        lineStart_ = 0;
    }
    const std::size_t oldSize = buffer_.size();
    buffer_.resize(oldSize + kChunkSize);
    ssize_t got;
    do
        got = ::read(fd_, buffer_.data() + oldSize, kChunkSize);
    while (got < 0 && errno == EINTR);
    buffer_.resize(oldSize + static_cast<std::size_t>(got > 0 ? got : 0));
    return got > 0;
}

void FileLines::SkipByteOrderMark()
{
    if (std::string_view(buffer_).starts_with(ini::kByteOrderMark))
        lineStart_ = scanned_ = ini::kByteOrderMark.size();
    markChecked_ = true;
}

bool FileLines::Next(std::string_view &line)
{
    for (;;) {
        // A read may bring fewer bytes than the mark has, so the check waits for enough of them or
        // for the end.
        if (!markChecked_ && (atEnd_ || buffer_.size() >= ini::kByteOrderMark.size()))
            SkipByteOrderMark();
        if (markChecked_) {
            const auto lineBreak = buffer_.find_first_of("\r\n", scanned_);
            if (lineBreak != std::string::npos) {
                line = std::string_view(buffer_).substr(lineStart_, lineBreak - lineStart_);
                lineStart_ = scanned_ = lineBreak + 1;
                return true;
            }
            // A line longer than a chunk is not searched again from its start after the next
            // Fill().
            scanned_ = buffer_.size();
            if (atEnd_) {
                if (lineStart_ == buffer_.size())
                    return false;
                line = std::string_view(buffer_).substr(lineStart_);
                lineStart_ = buffer_.size();
                return true;
            }
        }
        if (!Fill())
            atEnd_ = true;
    }
}

} // namespace layout
