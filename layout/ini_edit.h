#pragma once
// Where writing one entry changes the text of an INI file. Only the line the
// program writes changes; every other byte of the file stays as it was.
//
// - An existing key (the first one in the first matching section) is
//   replaced in its own line, which keeps the key's own spelling; its old
//   line break, whatever it was, becomes CR LF.
// - A missing key goes right after the last non-blank line of its section
//   (comments and other text included), or right after the header when the
//   section holds nothing else; blank lines that close the section stay
//   behind the new key, before the next header.
// - A missing section goes to the end of the file, with no blank line before
//   it.
// - Every line the program writes ends in CR LF; when it has to follow a last
//   line that has no line break, a CR LF is put there first.
// - Lines end in CR LF, LF or CR.
// - The file keeps its encoding and its mark (file_encoding.h): a UTF-16 file
//   gets its new line in UTF-16LE, and an odd last byte stays last.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace layout::ini {

struct TextEdit {
    std::size_t offset = 0; // where in the old bytes the change starts
    std::size_t length = 0; // how many old bytes it replaces
    std::string replacement;
};

// The edit that stores `key`=`value` in `section` of a file whose bytes are
// `content`. Nothing when the names are not storable (ini_syntax.h), or when
// the file is UTF-16 and they are not UTF-8, which UTF-16 could not spell.
std::optional<TextEdit> PlanEntryWrite(std::string_view content, std::string_view section,
                                       std::string_view key, std::string_view value);

} // namespace layout::ini
