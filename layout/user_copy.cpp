#include "layout/user_copy.h"

#include "layout/program_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace layout {

namespace {

constexpr std::string_view kSystemFolders[] = {"/usr/", "/opt/"};

bool IsAbsolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string_view FileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Judged by the text of the path alone: a path that climbs out with ".." is
// not taken to lie anywhere in particular.
bool InSystemFolders(std::string_view path)
{
    bool under = false;
    for (const std::string_view folder : kSystemFolders)
        under = under || path.starts_with(folder);
    if (!under)
        return false;
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found != nullptr && found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
}

// Linux gives up a lookup after as many links.
constexpr int kMaxLinks = 40;

bool WritableByOthers(const struct stat &info)
{
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Resolves the way to a user's copy one name at a time, as the kernel does,
// and refuses it at the first folder or link that someone other than the
// user or root could have put there or could change. Each folder is judged
// before anything beneath it is looked at, so a folder that passes holds only
// what the user or root put there, and the real path that comes out stays
// the same until the write.
class TrustedWay {
public:
    explicit TrustedWay(uid_t user) : user_(user) {}

    std::string Walk(const std::string &path, bool makeFolders)
    {
        if (!IsAbsolute(path) || !Passes("/", false))
            return {};
        Push(path, false);
        while (!pending_.empty()) {
            const Name name = std::move(pending_.back());
            pending_.pop_back();
            if (name.text.empty() || name.text == ".")
                continue;
            if (name.text == "..") {
                real_.resize(real_.rfind('/') == std::string::npos ? 0 : real_.rfind('/'));
                continue;
            }
            const bool isCopy = pending_.empty();
            const std::string next = real_ + "/" + name.text;
            struct stat info {};
            if (::lstat(next.c_str(), &info) != 0) {
                if (errno != ENOENT)
                    return {};
                if (isCopy)
                    return Passes(real_.empty() ? "/" : real_, true) ? next : std::string();
                if (name.fromLink)
                    return {};
                if (!makeFolders)
                    return Rest(next);
                if (::mkdir(next.c_str(), 0700) != 0 && errno != EEXIST)
                    return {};
                pending_.push_back(name); // judged as any folder that exists
                continue;
            }
            if (S_ISLNK(info.st_mode)) {
                if (!Follow(next, info))
                    return {};
                continue;
            }
            if (isCopy)
                return Passes(real_.empty() ? "/" : real_, true) ? next : std::string();
            if (!Passes(next, false))
                return {};
            real_ = next;
        }
        return {}; // the path names a folder, not a file
    }

private:
    struct Name {
        std::string text;
        bool fromLink; // taken from a link's target
    };

    // Queues the names of `path` so that its first name comes next.
    void Push(std::string_view path, bool fromLink)
    {
        std::vector<Name> names;
        for (std::size_t start = 0; start <= path.size();) {
            const auto end = std::min(path.find('/', start), path.size());
            names.push_back({std::string(path.substr(start, end - start)), fromLink});
            start = end + 1;
        }
        pending_.insert(pending_.end(), names.rbegin(), names.rend());
    }

    bool Follow(const std::string &link, const struct stat &info)
    {
        if ((info.st_uid != user_ && info.st_uid != 0) || ++links_ > kMaxLinks)
            return false;
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
            return false;
        target.resize(static_cast<std::size_t>(size));
        if (IsAbsolute(target))
            real_.clear();
        Push(target, true);
        return true;
    }

    // `folder`, made by this user from here on, followed by the names not
    // looked at yet; none of them may climb back with "..".
    std::string Rest(std::string folder)
    {
        for (auto name = pending_.rbegin(); name != pending_.rend(); ++name) {
            if (name->text == "..")
                return {};
            if (!name->text.empty() && name->text != ".")
                folder += "/" + name->text;
        }
        return folder;
    }

    bool Passes(const std::string &folder, bool holdsTheCopy) const
    {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        if (holdsTheCopy)
            return info.st_uid == user_ && !WritableByOthers(info);
        return (info.st_uid == user_ || info.st_uid == 0)
            && (!WritableByOthers(info) || (info.st_mode & S_ISVTX) != 0);
    }

    uid_t user_;
    std::string real_; // the folders passed so far, empty for "/"
    std::vector<Name> pending_; // the next name last
    int links_ = 0;
};

} // namespace

std::string UserCopyPath(std::string_view filePath, std::string_view programPath,
                         const UserFolders &user)
{
    if (!InSystemFolders(programPath) || !InSystemFolders(filePath))
        return {};
    const std::string_view fileName = FileNameOf(filePath);
    const std::string_view programFile = FileNameOf(programPath);
    std::string programName = ChangeFileExt(programFile, "");
    if (programName.empty())
        programName = programFile; // a name that is all extension, ".plan"
    if (fileName.empty() || programName.empty())
        return {};

    std::string stateHome;
    if (IsAbsolute(user.stateHome))
        stateHome = WithoutTrailingSlashes(user.stateHome);
    else if (IsAbsolute(user.home))
        stateHome = WithoutTrailingSlashes(user.home) + "/.local/state";
    else
        return {};
    return stateHome + "/" + programName + "/" + std::string(fileName);
}

UserFolders CurrentUserFolders()
{
    UserFolders user;
    if (const char *stateHome = std::getenv("XDG_STATE_HOME"))
        user.stateHome = stateHome;
    if (const char *home = std::getenv("HOME"); home != nullptr && IsAbsolute(home))
        user.home = home;
    else
        user.home = AccountHome();
    return user;
}

std::string TrustedCopyPath(const std::string &path, bool makeFolders) noexcept
{
    try {
        TrustedWay way(::geteuid());
        return way.Walk(path, makeFolders);
    } catch (const std::exception &) {
        return {}; // no memory for a folder's name
    }
}

} // namespace layout
