#pragma once
// The layout file's read rules written out the slow, obvious way: the whole
// file decoded at once, split into lines, and each line trimmed and cut up as
// the rules say, with nothing streamed and nothing shared with the reader.
// The INI fuzz targets hold the reader and the line editor to it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// The value text of `key` in the first section `section` of a file whose
// bytes are `file`, as UTF-8, cut to `valueLength` characters (the program
// sees 2047); or nothing.
std::optional<std::string> ReferenceFindValue(std::string_view file, std::string_view section,
                                              std::string_view key, std::size_t valueLength = 2047);

// A file that starts with FF FE: its body after the mark decoded into units,
// and the odd last byte if there is one. Nothing for any other file.
struct Utf16Body {
    std::u16string units;
    std::string stray;
};
std::optional<Utf16Body> ReferenceUtf16Body(std::string_view file);

// The UTF-16 spelling of UTF-8 text; nothing when it is not well-formed.
std::optional<std::u16string> ReferenceUtf16(std::string_view utf8);

} // namespace fuzz
