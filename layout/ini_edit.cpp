#include "layout/ini_edit.h"

#include "layout/ini_syntax.h"

#include <algorithm>

namespace layout::ini {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// One line of the old text: [begin, textEnd) is its text, [textEnd, end) its
// line break (empty for a last line without one).
struct LineSpan {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

LineSpan LineAt(std::string_view content, std::size_t begin) noexcept
{
    // One pass over the bytes: find_first_of would look for each of the two
    // characters at every byte.
    const auto found = std::find_if(content.begin() + std::ptrdiff_t(begin), content.end(),
                                    [](char c) { return c == '\r' || c == '\n'; });
    if (found == content.end())
        return {begin, content.size(), content.size()};
    const auto textEnd = std::size_t(found - content.begin());
    auto end = textEnd + 1;
    if (content[textEnd] == '\r' && end < content.size() && content[end] == '\n')
        ++end;
    return {begin, textEnd, end};
}

std::string EntryLine(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append("=").append(value).append(kLineBreak);
    return line;
}

bool EndsWithoutLineBreak(std::string_view content, std::size_t bodyStart) noexcept
{
    return content.size() > bodyStart && content.back() != '\n' && content.back() != '\r';
}

} // namespace

TextEdit PlanEntryWrite(std::string_view content, std::string_view section,
                        std::string_view key, std::string_view value)
{
    const std::size_t bodyStart = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;

    bool inSection = false;
    std::size_t insertAt = std::string_view::npos;
    for (std::size_t begin = bodyStart; begin < content.size();) {
        const LineSpan span = LineAt(content, begin);
        begin = span.end;
        const Line line = ParseLine(content.substr(span.begin, span.textEnd - span.begin));
        if (line.kind == LineKind::Section) {
            if (inSection)
                break;
            inSection = NamesEqual(line.name, section);
            if (inSection)
                insertAt = span.end;
            continue;
        }
        if (!inSection)
            continue;
        if (line.kind == LineKind::Entry && NamesEqual(line.name, key))
            return {span.begin, span.end - span.begin, EntryLine(line.name, value)};
        if (line.kind != LineKind::Blank)
            insertAt = span.end;
    }

    std::string replacement;
    // Only the very last line can lack a line break.
    const std::size_t at = insertAt == std::string_view::npos ? content.size() : insertAt;
    if (at == content.size() && EndsWithoutLineBreak(content, bodyStart))
        replacement += kLineBreak;
    if (insertAt == std::string_view::npos)
        replacement.append("[").append(section).append("]").append(kLineBreak);
    replacement += EntryLine(key, value);
    return {at, 0, std::move(replacement)};
}

} // namespace layout::ini
