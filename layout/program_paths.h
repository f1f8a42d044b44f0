#pragma once
// Where the program's own files lie, derived from the path of its executable.
// "/" is the only separator on Linux; ":" and "\" are ordinary characters.
// Paths are UTF-8, where "/" and "." never occur inside a multi-byte
// character, so a byte-wise search finds only whole characters.

#include <string>
#include <string_view>

namespace layout {

// The path with its file extension (from the last "." of the file name on)
// replaced by `extension`, which carries its own leading dot, or with
// `extension` appended when the file name has no dot. A dot in a folder name
// is never an extension.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

// The program's path with its extension replaced by ".ini", or ".ini"
// appended when the file name has none.
std::string LayoutFilePath(std::string_view programPath);

// The folder of a path including its trailing "/", or empty when the path
// holds no "/".
std::string FolderOf(std::string_view path);

} // namespace layout
