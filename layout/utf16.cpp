/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and code units to and from
 * little-endian bytes. The two text directions treat bad input differently: one malformed byte
 * sequence makes Utf8ToUtf16 drop the whole result, while Utf16ToUtf8 replaces what it cannot pair
 * and goes on. Ill-formed units therefore do not survive a round trip. The functions share no
 * state.
 */
#include "layout/utf16.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace layout {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Expects a code point of at most 0x10FFFF and does not check it. The lead byte takes the top bits
// and each later byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c)
{
    auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (c < 0x80) {
        out += byte(c);
    } else if (c < 0x800) {
        out += byte(0xC0 | c >> 6);
        out += byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += byte(0xE0 | c >> 12);
        out += byte(0x80 | (c >> 6 & 0x3F));
        out += byte(0x80 | (c & 0x3F));
    } else {
        out += byte(0xF0 | c >> 18);
        out += byte(0x80 | (c >> 12 & 0x3F));
        out += byte(0x80 | (c >> 6 & 0x3F));
        out += byte(0x80 | (c & 0x3F));
    }
}

// The code point that starts at text[at], and how many bytes it takes; 0
// bytes when the text there is not well-formed UTF-8.
std::pair<char32_t, std::size_t> DecodeUtf8At(std::string_view text, std::size_t at) noexcept
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length;
    char32_t c;
    char32_t least;
    // C0 and C1 could only start overlong forms of ASCII, and leads from F5 up only values beyond
    // U+10FFFF, so both ranges fall through to the rejection.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    // Subtracting keeps a sequence cut off by the end of the text from being read past it.
    if (text.size() - at < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the 0x800 that
    // three bytes must reach, and ED A0 80 to the surrogate 0xD800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

} // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view text)
{
    std::u16string units;
    // Enough for any input, as a sequence of one to three bytes gives one unit and one of four
    // gives two.
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = DecodeUtf8At(text, at);
        if (length == 0)
            return std::nullopt;
        at += length;
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction: its top ten bits, 0x3D, give D83D and
            // its low ten, 0x200, give DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    // Only a first guess: a single unit can take three bytes, and the string then grows.
    out.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at) {
        const char32_t unit = units[at];
        if (IsHighSurrogate(unit) && at + 1 < units.size() && IsLowSurrogate(units[at + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1] - 0xDC00));
            ++at;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Only this unit is consumed, so D800 0041 gives the replacement character and then
            // "A".
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::size_t DecodeUtf16Le(std::string_view bytes, char16_t *units) noexcept
{
    const std::size_t count = bytes.size() / 2;
    if constexpr (std::endian::native == std::endian::little) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count > 0)
            std::memcpy(units, bytes.data(), 2 * count);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            units[i] = Utf16LeUnit(bytes[2 * i], bytes[2 * i + 1]);
    }
    // Five bytes give 4, which tells the caller that the last byte is still undecoded.
    return 2 * count;
}

std::u16string DecodeUtf16Le(std::string_view bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    DecodeUtf16Le(bytes, units.data());
    return units;
}

void AppendUtf16Le(std::string &bytes, std::u16string_view units)
{
    bytes.reserve(bytes.size() + 2 * units.size());
    for (const char16_t unit : units) {
        // Low byte first whatever the machine's own order: 0x20AC is appended as AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
}

} // namespace layout
