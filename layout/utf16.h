#pragma once
// UTF-16 code units: converting names to and from the program's UTF-8 text,
// and the little-endian bytes of a UTF-16LE file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace layout {

// Nothing when `text` is not well-formed UTF-8 (a stray or missing
// continuation byte, an overlong form, an encoded surrogate, a code point
// beyond U+10FFFF): such a name has no UTF-16 spelling.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// A surrogate without its partner becomes U+FFFD, the replacement character.
std::string Utf16ToUtf8(std::u16string_view units);

constexpr char16_t Utf16LeUnit(char low, char high) noexcept
{
    return static_cast<char16_t>(static_cast<unsigned char>(low)
                                 | static_cast<unsigned char>(high) << 8);
}

// The code units of little-endian bytes: one per two bytes, an odd last byte
// left out.
std::u16string DecodeUtf16Le(std::string_view bytes);
// The same into `units`, which has room for bytes.size() / 2 of them; says how
// many bytes it decoded.
std::size_t DecodeUtf16Le(std::string_view bytes, char16_t *units) noexcept;

void AppendUtf16Le(std::string &bytes, std::u16string_view units);

} // namespace layout
