#pragma once
// Finds a value in the text of an INI file as it is read, a chunk at a time,
// by the rules of ini_syntax.h. Memory stays the chunk and a few small copies
// whatever the file holds: lines of any length, up to an endless one.

#include "layout/byte_source.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace layout::ini {

// A read sees only this many leading characters of a value, after its blanks
// and quotes are removed.
inline constexpr std::size_t kMaxValueLength = 2047;

// How many bytes are read from the source at a time.
inline constexpr std::size_t kReadChunkSize = 64 * 1024;

// The value of `key` in the first section named `section`: its first
// kMaxValueLength characters, as UTF-8 (file_encoding.h tells how a file's
// characters are stored; a UTF-16 value is converted). Nothing when that
// section holds no such entry, or when the file holds no such section. Only
// the first entry of the key counts. Reads only as far as it has to.
//
// The tests and the fuzz targets choose other chunk sizes, and a shorter
// `valueLength` to reach the cut with short inputs.
std::optional<std::string> FindValue(ByteSource &source, std::string_view section,
                                     std::string_view key, std::size_t chunkSize = kReadChunkSize,
                                     std::size_t valueLength = kMaxValueLength);

} // namespace layout::ini
