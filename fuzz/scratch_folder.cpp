/*
 * Keeps one temporary folder per process and moves whole files to and from disk. The first
 * ScratchFolder call makes the folder and registers its removal at exit; later calls return the
 * same path. Failures to make, open or write go to Fail.
 */
#include "fuzz/scratch_folder.h"

#include "fuzz/fuzz_check.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fuzz {

namespace {

std::string MakeFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/roomplan-fuzz-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        Fail("cannot make a scratch folder from " + pattern + ": " + std::strerror(errno));
    return std::string(name.data());
}

void RemoveFolder()
{
    // With an error code a failed removal is dropped; the throwing overload could end the process
    // from inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

} // namespace

const std::string &ScratchFolder()
{
    static const std::string folder = MakeFolder();
    // Registered after the string is complete, so it runs before the
    // string's destructor.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
    return folder;
}

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a late write error still shows in the check below.
    out.close();
    if (out.fail())
        Fail("cannot write " + path);
}

std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        Fail("cannot open " + path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        Fail("cannot read " + path);
    return content;
}

} // namespace fuzz
