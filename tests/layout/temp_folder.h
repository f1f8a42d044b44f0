#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when
// the test ends, and small helpers for the bytes and names of files in it.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace layout_test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // The folder's path, without a trailing "/".
    const std::string &Path() const noexcept { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// These fail the current test (ADD_FAILURE) when the file system says no.
void WriteBytes(const std::string &path, std::string_view bytes);
std::string ReadBytes(const std::string &path);
void MakeFolder(const std::string &path, mode_t mode);
void SetMode(const std::string &path, mode_t mode);

bool Exists(const std::string &path);
mode_t ModeOf(const std::string &path);
// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string &folder);

} // namespace layout_test
