#pragma once
// How one line of an INI file reads. Reading and writing share these rules so
// that a value the program writes is the value it reads back.
//
// - Blanks are spaces and tabs. A line is trimmed of them on both sides first.
// - An empty trimmed line is blank; one starting with ";" is a comment.
// - "[" starts a section header only when a "]" follows on the same line: the
//   name is the text between "[" and the first "]", trimmed of blanks; what
//   follows the "]" is ignored. Without a "]" the line is ordinary text.
// - Otherwise a line holding "=" is an entry: the key is the trimmed text
//   before the first "=", the value the trimmed text after it, with one
//   matching pair of quotes ('' or "") around it removed. Nothing after a
//   value is a comment.
// - Any other line is ordinary text that belongs to no key.
// - Every other character, NUL and everything outside ASCII included, is an
//   ordinary character. A character is a byte, or in a UTF-16 file a code
//   unit (file_encoding.h); a surrogate without its partner is one too.
//
// ini_line_scanner.h applies these rules as a line arrives; a reader keeps of
// a line only what they need.

#include "layout/ini_line_scanner.h"

#include <string_view>

namespace layout::ini {

template <class Unit>
struct BasicLine {
    LineKind kind = LineKind::Blank;
    std::basic_string_view<Unit> name;  // the section name of a header, the key of an entry
    std::basic_string_view<Unit> value; // the value of an entry, trimmed and unquoted
};
using Line = BasicLine<char>;

// `text` is one line without its line break; the views point into it.
BasicLine<char> ParseLine(std::string_view text);
BasicLine<char16_t> ParseLine(std::u16string_view text);

// Section and key names match without regard to ASCII letter case.
bool NamesEqual(std::string_view a, std::string_view b) noexcept;
bool NamesEqual(std::u16string_view a, std::u16string_view b) noexcept;

// Names that a write can store so that a read finds them again: not empty, no
// line break, no blank at either end, and no character that would make the
// line read as something else ("]" in a section name; "=" in a key, or a key
// starting with ";" or "[").
bool IsStorableSectionName(std::string_view name) noexcept;
bool IsStorableKey(std::string_view key) noexcept;

} // namespace layout::ini
