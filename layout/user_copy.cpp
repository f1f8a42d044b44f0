#include "layout/user_copy.h"

#include "layout/program_paths.h"

#include <algorithm>
#include <cerrno>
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

bool MakeFoldersFor(const std::string &path) noexcept
{
    try {
        for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            struct stat info {};
            if (::stat(folder.c_str(), &info) == 0) {
                if (!S_ISDIR(info.st_mode))
                    return false;
                continue;
            }
            if (errno != ENOENT || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false; // no memory for a folder's name
    }
}

} // namespace layout
