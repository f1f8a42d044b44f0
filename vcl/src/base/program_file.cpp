/*
 * Asks the system once for the executable's path and keeps the answer, unless a living override
 * stands in for it.
 */
#include "base/program_file_p.h"

#include <climits>
#include <unistd.h>

namespace {

String ReadOwnExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the length must end the text.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? String(buffer, std::size_t(length)) : String();
}

// What a test put in place of the system's answer, if anything.
const String *overridden = nullptr;

} // namespace

const String &ProgramFile()
{
    if (overridden)
        return *overridden;
    static const String path = ReadOwnExecutablePath();
    return path;
}

ProgramFileOverride::ProgramFileOverride(String path) : previous_(overridden), path_(std::move(path))
{
    overridden = &path_;
}

ProgramFileOverride::~ProgramFileOverride()
{
    // Overrides nest, so they must go in reverse order.
    overridden = previous_;
}
