#include "layout/file_rewrite.h"

#include "layout/file_rewrite_hook.h"
#include "layout/program_paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace layout {

namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kMinReadSize = 64 * 1024;
// Linux gives up a lookup after as many links.
constexpr int kMaxLinks = 40;

internal::RewriteHook temporaryCreatedHook = nullptr;
internal::RewriteHook beforeRenameHook = nullptr;

bool IsPermissionError(int error) noexcept
{
    return error == EACCES || error == EPERM;
}

bool WriteAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteAllAt(int fd, std::string_view bytes, std::size_t offset) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::string &out, off_t sizeHint)
{
    // One byte more than the expected size, so that the read which meets the
    // end of the file needs no extra room.
    out.resize(std::max(static_cast<std::size_t>(std::max<off_t>(sizeHint, 0)) + 1, kMinReadSize));
    std::size_t size = 0;
    for (;;) {
        if (size == out.size())
            out.resize(out.size() * 2);
        const ssize_t got = ::read(fd, out.data() + size, out.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    out.resize(size);
    return true;
}

// A name beside `path` that no other process is likely to choose; a clash is
// caught by O_EXCL and another name tried.
std::string TemporaryPath(const std::string &path)
{
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t mix = (static_cast<std::uint64_t>(::getpid()) << 40)
        ^ (static_cast<std::uint64_t>(now.tv_nsec) << 8) ^ static_cast<std::uint64_t>(now.tv_sec)
        ^ (++counter * 0x9E3779B97F4A7C15u);
    char hex[16];
    const auto end = std::to_chars(hex, hex + sizeof hex, mix, 16).ptr;
    return path + ".tmp-" + std::string(hex, end);
}

// Makes the rename itself survive a crash. It is too late to fail the write
// here: the new content is already in place.
void SyncFolderOf(const std::string &path) noexcept
{
    // The name is chosen, not assigned into the string: GCC 12 at -O3 takes
    // the assignment of "." for an overlapping copy (-Wrestrict).
    const std::string folder = FolderOf(path);
    const char *const name = folder.empty() ? "." : folder.c_str();
    const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file that a write to `path` replaces so that a link stays a link:
// `path` itself, or where its chain of symbolic links ends, which need not
// exist yet. Empty when a link cannot be read or the chain does not end.
std::string EndOfLinks(const std::string &path)
{
    std::string end = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(end.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return end;
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(end.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
            return {};
        target.resize(static_cast<std::size_t>(size));
        // A relative target is taken from the link's own folder.
        const auto slash = end.rfind('/');
        end = target.front() == '/' || slash == std::string::npos ? target : end.substr(0, slash + 1) + target;
    }
    return {};
}

} // namespace

void internal::SetTemporaryCreatedHook(RewriteHook hook) noexcept
{
    temporaryCreatedHook = hook;
}

void internal::SetBeforeRenameHook(RewriteHook hook) noexcept
{
    beforeRenameHook = hook;
}

FileRewrite::FileRewrite(const std::string &path, const std::string &startFrom)
{
    if (path.empty())
        return;
    path_ = EndOfLinks(path);
    if (path_.empty())
        return;

    // O_NONBLOCK: opening a pipe must not wait; it is refused below anyway.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        opened_ = errno == ENOENT && (startFrom.empty() || ReadStart(startFrom));
        return;
    }
    opened_ = ::fstat(fd_, &info_) == 0 && S_ISREG(info_.st_mode) && ReadAll(fd_, content_, info_.st_size);
}

bool FileRewrite::ReadStart(const std::string &startFrom)
{
    const int fd = ::open(startFrom.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat info {};
    bool ok = false;
    try {
        ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, content_, info.st_size);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return ok;
}

FileRewrite::~FileRewrite()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileRewrite::Replace(std::size_t offset, std::size_t length, std::string_view replacement)
{
    if (!opened_ || offset > content_.size() || length > content_.size() - offset)
        return false;
    const Outcome outcome = ReplaceAtomically(offset, length, replacement);
    if (outcome == Outcome::FolderDenied && fd_ >= 0)
        return RewriteInPlace(offset, length, replacement);
    return outcome == Outcome::Done;
}

FileRewrite::Outcome FileRewrite::ReplaceAtomically(std::size_t offset, std::size_t length,
                                                    std::string_view replacement)
{
    std::string temporaryPath;
    int fd = -1;
    // A new file takes the mode that the kernel gives 0666 (the umask, or the
    // folder's default ACL, taken off). The copy of an existing file starts
    // readable by its owner alone, and takes the file's mode only once it is
    // ours: until then it holds what the file holds, and the file's mode may
    // keep that from other users.
    const mode_t startMode = fd_ >= 0 ? 0600 : 0666;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
        temporaryPath = TemporaryPath(path_);
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, startMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return IsPermissionError(errno) ? Outcome::FolderDenied : Outcome::Failed;
    if (temporaryCreatedHook != nullptr)
        temporaryCreatedHook(temporaryPath);

    const std::string_view content = content_;
    bool ok = true;
    if (fd_ >= 0) {
        // Only root may give a file to someone else; for anyone else the old
        // owner is lost, which is the price of an atomic replacement.
        [[maybe_unused]] const bool ownerKept = ::fchown(fd, info_.st_uid, info_.st_gid) == 0;
        ok = ::fchmod(fd, info_.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, content.substr(0, offset)) && WriteAll(fd, replacement)
        && WriteAll(fd, content.substr(offset + length)) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;

    int renameError = 0;
    if (ok) {
        if (beforeRenameHook != nullptr)
            beforeRenameHook(temporaryPath);
        if (::rename(temporaryPath.c_str(), path_.c_str()) != 0) {
            renameError = errno;
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(temporaryPath.c_str());
        return IsPermissionError(renameError) ? Outcome::FolderDenied : Outcome::Failed;
    }
    SyncFolderOf(path_);
    return Outcome::Done;
}

bool FileRewrite::RewriteInPlace(std::size_t offset, std::size_t length, std::string_view replacement)
{
    const std::string_view content = content_;
    const std::size_t newSize = content.size() - length + replacement.size();
    // The bytes after the change move only when its length changes.
    const bool tailMoves = replacement.size() != length;
    bool ok = WriteAllAt(fd_, replacement, offset)
        && (!tailMoves || WriteAllAt(fd_, content.substr(offset + length), offset + replacement.size()))
        && (newSize >= content.size() || ::ftruncate(fd_, static_cast<off_t>(newSize)) == 0)
        && ::fsync(fd_) == 0;
    if (ok)
        return true;
    // Put the old bytes back as far as the file lets us.
    if (WriteAllAt(fd_, content.substr(offset), offset)
        && ::ftruncate(fd_, static_cast<off_t>(content.size())) == 0)
        ::fsync(fd_);
    return false;
}

} // namespace layout
