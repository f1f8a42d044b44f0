/*
 * Derives paths by searching their text alone, without asking the file system whether anything
 * exists.
 */
#include "layout/program_paths.h"

namespace layout {

std::string ChangeFileExt(std::string_view path, std::string_view extension)
{
    std::string result(path);
    // Whichever of "." and "/" comes last decides: "a.b/c" stops at the slash, so ".ini" gives
    // "a.b/c.ini".
    const auto last = path.find_last_of("./");
    if (last != std::string_view::npos && path[last] == '.')
        result.resize(last);
    result += extension;
    return result;
}

std::string LayoutFilePath(std::string_view programPath)
{
    return ChangeFileExt(programPath, ".ini");
}

std::string FolderOf(std::string_view path)
{
    const auto lastSeparator = path.rfind('/');
    if (lastSeparator == std::string_view::npos)
        return {};
    return std::string(path.substr(0, lastSeparator + 1));
}

} // namespace layout
