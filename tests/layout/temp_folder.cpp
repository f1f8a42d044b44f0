/*
 * Gives a test a private folder on the real disk and the few file operations the tests need there.
 * The constructor makes the folder under a unique name and opens it to other users; the destructor
 * restores enough permission to delete whatever the test left. The helpers report a refused call
 * as a test failure and carry on instead of throwing, so a test may show several failures from one
 * cause.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace layout_test {

namespace fs = std::filesystem;

// If mkdtemp fails, path_ stays empty, and the destructor relies on that to do nothing.
TempFolder::TempFolder()
{
    // In the folder the test run gives its scratch files, if it names one.
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/layout-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and makes the folder
    // with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        return;
    }
    path_ = pattern;
    // Tests that drop to an unprivileged user must be able to reach their
    // subfolders; each subfolder sets its own permissions.
    SetMode(path_, 0755);
}

TempFolder::~TempFolder()
{
    if (path_.empty())
        return;
    // Tests leave read-only folders behind; make them removable first.
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it);
         it.increment(error)) {
        // is_directory follows links, so without the second check a link would pass the change on
        // to its target, perhaps outside this folder. The mode is widened before the iterator
        // steps on, which is when it opens the folder.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
}

void WriteBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, because buffered bytes may reach the disk only then.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeFolder(const std::string &path, mode_t mode)
{
    if (::mkdir(path.c_str(), 0700) != 0)
        ADD_FAILURE() << "mkdir " << path << ": " << std::strerror(errno);
    // mkdir's mode is cut by the umask; chmod's is not, so the folder gets exactly `mode`, for
    // example 0777.
    SetMode(path, mode);
}

void SetMode(const std::string &path, mode_t mode)
{
    if (::chmod(path.c_str(), mode) != 0)
        ADD_FAILURE() << "chmod " << path << ": " << std::strerror(errno);
}

bool Exists(const std::string &path)
{
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is missing still exists.
    return ::lstat(path.c_str(), &info) == 0;
}

mode_t ModeOf(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        ADD_FAILURE() << "stat " << path << ": " << std::strerror(errno);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type: a sticky
    // folder gives 01777.
    return info.st_mode & 07777;
}

std::vector<std::string> NamesIn(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    if (error)
        ADD_FAILURE() << "cannot list " << folder << ": " << error.message();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace layout_test
