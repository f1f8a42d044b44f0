/*
 * Looks up one INI value in text held whole in memory, using one template search for bytes and for
 * UTF-16 code units. After an FF FE mark the body is decoded to units, section and key are
 * converted to match, and the value found goes back to UTF-8. Other text is searched as bytes,
 * less an EF BB BF mark. No call leaves state behind, and the two UTF-16 decoders also serve
 * callers directly.
 */
#include "fuzz/ini_reference.h"

#include "fuzz/reference_text.h"

namespace fuzz {

namespace {

template <class Unit>
using View = std::basic_string_view<Unit>;

// The line that starts at `start`; CR and LF each end one.
template <class Unit>
View<Unit> LineAt(View<Unit> text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    return text.substr(start, end - start);
}

template <class Unit>
std::optional<std::basic_string<Unit>> FindIn(View<Unit> text, View<Unit> section, View<Unit> key,
                                              std::size_t valueLength)
{
    bool inSection = false;
    for (std::size_t start = 0; start <= text.size();) {
        const View<Unit> line = LineAt(text, start);
        // Steps over a single line-end unit, so CR LF yields an extra empty line, which the check
        // below skips. After the last line `start` is past the size and the loop ends.
        start += line.size() + 1;
        const View<Unit> trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == ';')
            continue;
        if (trimmed.front() == '[') {
            const auto close = trimmed.find(Unit(']'), 1);
            // Without a closing bracket the line is no header and falls through, so "[a=1" is an
            // entry with the key "[a".
            if (close != View<Unit>::npos) {
                // Any further header ends the search, even one repeating the name: only the first
                // matching section counts.
                if (inSection)
                    return std::nullopt;
                // For "[ PC ]x" `close` is 5, the four units between the brackets trim to "PC",
                // and the "x" is ignored.
                inSection = SameName(TrimBlanks(trimmed.substr(1, close - 1)), section);
                continue;
            }
        }
        const auto equals = trimmed.find(Unit('='));
        if (equals == View<Unit>::npos || !inSection || !SameName(TrimBlanks(trimmed.substr(0, equals)), key))
            continue;
        View<Unit> value = TrimBlanks(trimmed.substr(equals + 1));
        // Removes one matching pair of quotes and keeps blanks inside it; the size test stops a
        // lone quote from pairing with itself.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The first matching key wins, even with an empty value. The cut counts units after
        // unquoting, so it can split a multi-byte character or a surrogate pair.
        return std::basic_string<Unit>(value.substr(0, valueLength));
    }
    return std::nullopt;
}

void PutUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    // U+20AC needs two continuations: the lead is E0 | 2 = E2, then the loop adds 82 and AC,
    // highest bits first.
    int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(leads[continuations] | (c >> (6 * continuations)));
    while (continuations-- > 0)
        out += static_cast<char>(0x80 | ((c >> (6 * continuations)) & 0x3F));
}

std::string ToUtf8(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        const bool low = unit >= 0xDC00 && unit < 0xE000;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            // An unpaired surrogate has no UTF-8 form and becomes U+FFFD.
            PutUtf8(out, high || low ? 0xFFFD : unit);
        }
    }
    return out;
}

} // namespace

std::optional<Utf16Body> ReferenceUtf16Body(std::string_view file)
{
    if (!file.starts_with("\xFF\xFE"))
        return std::nullopt;
    file.remove_prefix(2);
    Utf16Body body;
    body.units.resize(file.size() / 2);
    // Low byte first: 41 00 becomes 0x0041. The unsigned casts keep bytes from 0x80 up from
    // turning negative.
    for (std::size_t i = 0; i < body.units.size(); ++i)
        body.units[i] = static_cast<char16_t>(static_cast<unsigned char>(file[2 * i]) +
                                              256 * static_cast<unsigned char>(file[2 * i + 1]));
    if (file.size() % 2 == 1)
        body.stray = file.substr(file.size() - 1);
    return body;
}

std::optional<std::u16string> ReferenceUtf16(std::string_view utf8)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // How many bytes the character takes, and the least value that needs
        // that many (anything smaller is an overlong form).
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3
                                 : lead >> 3 == 30 ? 4 : 0;
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length == 0 || i + length > utf8.size())
            return std::nullopt;
        // The mask drops the length bits of the lead: for three bytes 0x7F >> 3 leaves the low
        // four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if (next >> 6 != 2)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            return std::nullopt;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

std::optional<std::string> ReferenceFindValue(std::string_view file, std::string_view section,
                                              std::string_view key, std::size_t valueLength)
{
    if (const auto body = ReferenceUtf16Body(file)) {
        const auto section16 = ReferenceUtf16(section);
        const auto key16 = ReferenceUtf16(key);
        // A name that is not well-formed UTF-8 cannot be spelled in units, so it matches nothing.
        if (!section16 || !key16)
            return std::nullopt;
        const auto value = FindIn<char16_t>(body->units, *section16, *key16, valueLength);
        if (!value)
            return std::nullopt;
        return ToUtf8(*value);
    }
    if (file.starts_with("\xEF\xBB\xBF"))
        file.remove_prefix(3);
    return FindIn<char>(file, section, key, valueLength);
}

} // namespace fuzz
