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
// - Every other byte, NUL and bytes above 127 included, is an ordinary character.

#include <string_view>

namespace layout::ini {

// Skipped at the very start of a file, and kept there when the file is rewritten.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class LineKind { Blank, Comment, Section, Entry, Text };

struct Line {
    LineKind kind = LineKind::Blank;
    std::string_view name;  // the section name of a header, the key of an entry
    std::string_view value; // the value of an entry, trimmed and unquoted
};

// `text` is one line without its line break; the views point into it.
Line ParseLine(std::string_view text) noexcept;

// Section and key names match without regard to ASCII letter case.
bool NamesEqual(std::string_view a, std::string_view b) noexcept;

// Names that a write can store so that a read finds them again: not empty, no
// line break, no blank at either end, and no character that would make the
// line read as something else ("]" in a section name; "=" in a key, or a key
// starting with ";" or "[").
bool IsStorableSectionName(std::string_view name) noexcept;
bool IsStorableKey(std::string_view key) noexcept;

} // namespace layout::ini
