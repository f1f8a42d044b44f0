#include "fuzz/ini_write_check.h"

#include "fuzz/ini_reference.h"
#include "fuzz/reference_text.h"

#include <string>

namespace fuzz {

namespace {

template <class Unit>
using View = std::basic_string_view<Unit>;
template <class Unit>
using Text = std::basic_string<Unit>;

struct OldLine {
    std::size_t begin;
    std::size_t textEnd; // where its line break starts
    std::size_t end;     // after its line break
};

// The line that starts at `begin`; CR LF, LF and CR each end one.
template <class Unit>
OldLine LineAt(View<Unit> text, std::size_t begin)
{
    OldLine line{begin, begin, begin};
    while (line.textEnd < text.size() && text[line.textEnd] != '\r' && text[line.textEnd] != '\n')
        ++line.textEnd;
    line.end = line.textEnd;
    if (line.end + 1 < text.size() && text[line.end] == '\r' && text[line.end + 1] == '\n')
        line.end += 2;
    else if (line.end < text.size())
        line.end += 1;
    return line;
}

// The key of an entry line for `key`, as the line spells it, or empty.
template <class Unit>
View<Unit> EntryKey(View<Unit> text, View<Unit> key)
{
    const auto equals = text.find(Unit('='));
    if (equals == View<Unit>::npos)
        return {};
    const View<Unit> spelled = TrimBlanks(text.substr(0, equals));
    return SameName(spelled, key) ? spelled : View<Unit>{};
}

template <class Unit>
std::size_t CommonPrefixLength(View<Unit> a, View<Unit> b)
{
    std::size_t length = 0;
    while (length < a.size() && length < b.size() && a[length] == b[length])
        ++length;
    return length;
}

// Whether `after` is `before` with the `length` units at `offset` replaced by
// `replacement`. `prefix` is the length of their common prefix.
template <class Unit>
bool IsSplice(View<Unit> before, View<Unit> after, std::size_t prefix, std::size_t offset,
              std::size_t length, View<Unit> replacement)
{
    return offset <= prefix && after.size() == before.size() - length + replacement.size() &&
           after.substr(offset, replacement.size()) == replacement &&
           after.substr(offset + replacement.size()) == before.substr(offset + length);
}

template <class Unit>
Text<Unit> Ascii(std::string_view text)
{
    return Text<Unit>(text.begin(), text.end());
}

template <class Unit>
bool IsOneLineWrittenIn(View<Unit> before, View<Unit> after, View<Unit> section, View<Unit> key,
                        View<Unit> value)
{
    const Text<Unit> crLf = Ascii<Unit>("\r\n");
    const Text<Unit> entry = Text<Unit>(key) + Unit('=') + Text<Unit>(value) + crLf;
    const std::size_t prefix = CommonPrefixLength(before, after);

    // A change starts within the common prefix, or right after it.
    for (std::size_t begin = 0; begin < before.size() && begin <= prefix;) {
        const OldLine line = LineAt(before, begin);
        begin = line.end;
        // Replacing an old entry line of the key.
        const View<Unit> spelled = EntryKey(before.substr(line.begin, line.textEnd - line.begin), key);
        if (!spelled.empty() && line.begin <= prefix &&
            IsSplice<Unit>(before, after, prefix, line.begin, line.end - line.begin,
                           Text<Unit>(spelled) + Unit('=') + Text<Unit>(value) + crLf))
            return true;
        // Inserting the entry where a line starts.
        if (IsSplice<Unit>(before, after, prefix, line.begin, 0, entry))
            return true;
    }

    // Appending it, after the unfinished last line's end and a new header.
    const bool unfinished = !before.empty() && before.back() != '\r' && before.back() != '\n';
    const Text<Unit> header = Unit('[') + Text<Unit>(section) + Unit(']') + crLf;
    const Text<Unit> lineEnd = unfinished ? crLf : Text<Unit>();
    return IsSplice<Unit>(before, after, prefix, before.size(), 0, lineEnd + entry) ||
           IsSplice<Unit>(before, after, prefix, before.size(), 0, lineEnd + header + entry);
}

} // namespace

bool IsOneLineWritten(std::string_view before, std::string_view after, std::string_view section,
                      std::string_view key, std::string_view value)
{
    if (const auto oldBody = ReferenceUtf16Body(before)) {
        const auto newBody = ReferenceUtf16Body(after);
        const auto section16 = ReferenceUtf16(section);
        const auto key16 = ReferenceUtf16(key);
        const auto value16 = ReferenceUtf16(value);
        return newBody && section16 && key16 && value16 && newBody->stray == oldBody->stray &&
               IsOneLineWrittenIn<char16_t>(oldBody->units, newBody->units, *section16, *key16,
                                            *value16);
    }
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (before.starts_with(utf8Mark)) {
        if (!after.starts_with(utf8Mark))
            return false;
        before.remove_prefix(utf8Mark.size());
        after.remove_prefix(utf8Mark.size());
    }
    return IsOneLineWrittenIn<char>(before, after, section, key, value);
}

} // namespace fuzz
