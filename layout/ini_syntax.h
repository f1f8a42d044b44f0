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
struct Line {
    LineKind kind = LineKind::Blank;
    std::basic_string_view<Unit> name;  // the section name of a header, the key of an entry
    std::basic_string_view<Unit> value; // the value of an entry, trimmed and unquoted
};

// Reads whole lines in memory, one after the other, with one scanner that
// keeps nothing and gives views of the line.
template <class Unit>
class LineParser {
public:
    // As LineScanner::SetEntriesWanted: where entries do not matter, a line
    // that does not start with "[" is Text.
    void SetEntriesWanted(bool wanted) noexcept { scanner_.SetEntriesWanted(wanted); }

    // `text` is one line without its line break; the views point into it.
    Line<Unit> Parse(std::basic_string_view<Unit> text)
    {
        scanner_.Take(text);
        scanner_.EndLine();
        Line<Unit> line{scanner_.Kind(), {}, {}};
        if (line.kind == LineKind::Section || line.kind == LineKind::Entry) {
            const TrimmedText<Unit> &name = scanner_.Name();
            line.name = text.substr(static_cast<std::size_t>(name.Begin()),
                                    static_cast<std::size_t>(name.Length()));
        }
        if (line.kind == LineKind::Entry) {
            const ValueText<Unit> value = scanner_.Value();
            line.value = text.substr(static_cast<std::size_t>(value.begin),
                                     static_cast<std::size_t>(value.length));
        }
        return line;
    }

private:
    LineScanner<Unit> scanner_{0, 0};
};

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
