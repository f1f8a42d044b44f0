#pragma once
// The bytes of UTF-16 layout files, built here rather than by the code under
// test.

#include <string>
#include <string_view>

namespace layout_test {

// A UTF-16LE file: the mark FF FE, each unit low byte first, then whatever
// stray bytes follow.
inline std::string Utf16File(std::u16string_view text, std::string_view stray = "")
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text)
        bytes.append({static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)});
    return bytes.append(stray);
}

// The same characters as `bytes`, each byte as the code unit of its number,
// in a UTF-16LE file.
inline std::string Utf16FileOfBytes(std::string_view bytes)
{
    std::string file(2 + 2 * bytes.size(), '\0');
    file[0] = '\xFF';
    file[1] = '\xFE';
    for (std::size_t i = 0; i < bytes.size(); ++i)
        file[2 + 2 * i] = bytes[i];
    return file;
}

// UTF-16 big-endian with its mark FE FF, which the layout file reads as bytes.
inline std::string Utf16BigEndianFile(std::u16string_view text)
{
    std::string bytes = "\xFE\xFF";
    for (const char16_t unit : text)
        bytes.append({static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)});
    return bytes;
}

} // namespace layout_test
