/*
 * Works out the one edit that stores an entry, without touching a file. PlanEntryWrite() refuses
 * names that cannot be stored, then lets the mark choose between bytes and UTF-16. Either way
 * PlanInText() walks the text after the mark and answers in code units. The result is then shifted
 * past the mark, and doubled for UTF-16, to give offsets into the whole file.
 */
#include "layout/ini_edit.h"

#include "layout/file_encoding.h"
#include "layout/ini_syntax.h"
#include "layout/utf16.h"

#include <algorithm>

namespace layout::ini {

namespace {

template <class Unit>
using Text = std::basic_string<Unit>;
template <class Unit>
using View = std::basic_string_view<Unit>;

// An edit in code units of the text after the mark.
template <class Unit>
struct UnitEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    Text<Unit> replacement;
};

// One line of the old text: [begin, textEnd) is its text, [textEnd, end) its
// line break (empty for a last line without one).
struct LineSpan {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

template <class Unit>
LineSpan LineAt(View<Unit> content, std::size_t begin) noexcept
{
    // One pass over the units: find_first_of would look for each of the two
    // characters at every unit.
    const auto found = std::find_if(content.begin() + std::ptrdiff_t(begin), content.end(),
                                    [](Unit c) { return c == Unit('\r') || c == Unit('\n'); });
    if (found == content.end())
        return {begin, content.size(), content.size()};
    const auto textEnd = std::size_t(found - content.begin());
    auto end = textEnd + 1;
    // CR LF counts as one break: in "a=1\r\nb" the first line is {0, 3, 5}. A CR alone ends its
    // line too.
    if (content[textEnd] == Unit('\r') && end < content.size() && content[end] == Unit('\n'))
        ++end;
    return {begin, textEnd, end};
}

template <class Unit>
Text<Unit> LineBreak()
{
    return {Unit('\r'), Unit('\n')};
}

template <class Unit>
Text<Unit> EntryLine(View<Unit> key, View<Unit> value)
{
    Text<Unit> line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append(1, Unit('=')).append(value).append(LineBreak<Unit>());
    return line;
}

template <class Unit>
UnitEdit<Unit> PlanInText(View<Unit> content, View<Unit> section, View<Unit> key, View<Unit> value)
{
    bool inSection = false;
    // Stays npos until the section's header is found, which later tells a missing section from a
    // missing key.
    std::size_t insertAt = View<Unit>::npos;
    LineParser<Unit> parser;
    // Outside the section only headers matter.
    parser.SetEntriesWanted(false);
    for (std::size_t begin = 0; begin < content.size();) {
        const LineSpan span = LineAt(content, begin);
        begin = span.end;
        const Line<Unit> line = parser.Parse(content.substr(span.begin, span.textEnd - span.begin));
        if (line.kind == LineKind::Section) {
            // The next header ends the search even when it repeats the name, so a later section of
            // that name is never edited.
            if (inSection)
                break;
            inSection = NamesEqual(line.name, section);
            parser.SetEntriesWanted(inSection);
            if (inSection)
                insertAt = span.end;
            continue;
        }
        if (!inSection)
            continue;
        // The span covers the whole line with its break: in "[a]\nKey=1\n" the edit starts at 4
        // and replaces 6 units.
        if (line.kind == LineKind::Entry && NamesEqual(line.name, key))
            return {span.begin, span.end - span.begin, EntryLine(line.name, value)};
        // Blank lines do not move the insertion point. In "[a]\r\nx=1\r\n\r\n[b]" a new key for
        // "a" goes in at 10, ahead of the blank line at 10 to 12.
        if (line.kind != LineKind::Blank)
            insertAt = span.end;
    }

    Text<Unit> replacement;
    // Only the very last line can lack a line break.
    const std::size_t at = insertAt == View<Unit>::npos ? content.size() : insertAt;
    // Without this break the new text would join the last line: adding y=2 to "[a]\r\nx=1" inserts
    // "\r\ny=2\r\n" at 8. The test for empty content must come before back(), which needs at least
    // one unit.
    if (at == content.size() && !content.empty() && content.back() != Unit('\n')
        && content.back() != Unit('\r'))
        replacement += LineBreak<Unit>();
    if (insertAt == View<Unit>::npos)
        replacement.append(1, Unit('[')).append(section).append(1, Unit(']')).append(LineBreak<Unit>());
    replacement += EntryLine(key, value);
    return {at, 0, std::move(replacement)};
}

std::optional<TextEdit> PlanInUtf16(std::string_view content, std::string_view section,
                                    std::string_view key, std::string_view value)
{
    const auto section16 = Utf8ToUtf16(section);
    const auto key16 = Utf8ToUtf16(key);
    const auto value16 = Utf8ToUtf16(value);
    if (!section16 || !key16 || !value16)
        return std::nullopt;
    const std::u16string units = DecodeUtf16Le(content.substr(kUtf16LeMark.size()));
    const UnitEdit<char16_t> edit = PlanInText<char16_t>(units, *section16, *key16, *value16);
    // Each unit is two bytes and the mark is two more, so an edit at unit 5 of length 4 becomes
    // byte 12, length 8.
    TextEdit bytes{kUtf16LeMark.size() + 2 * edit.offset, 2 * edit.length, {}};
    AppendUtf16Le(bytes.replacement, edit.replacement);
    return bytes;
}

} // namespace

std::optional<TextEdit> PlanEntryWrite(std::string_view content, std::string_view section,
                                       std::string_view key, std::string_view value)
{
    if (!IsStorableSectionName(section) || !IsStorableKey(key))
        return std::nullopt;
    const FileMark mark = MarkAtStart(content.substr(0, kLongestMark));
    if (mark.encoding == Encoding::Utf16Le)
        return PlanInUtf16(content, section, key, value);
    UnitEdit<char> edit = PlanInText<char>(content.substr(mark.length), section, key, value);
    return TextEdit{mark.length + edit.offset, edit.length, std::move(edit.replacement)};
}

} // namespace layout::ini
