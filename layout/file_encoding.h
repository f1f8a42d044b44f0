#pragma once
// How the text of a layout file is stored, told by its first bytes.
//
// - A file that starts with the UTF-16 little-endian byte order mark FF FE is
//   UTF-16LE: its lines are made of 16-bit code units, and whatever is
//   written into it is written as UTF-16LE. The mark stays where it is. A
//   last byte that completes no code unit (an odd byte count) belongs to no
//   line; it stays the file's last byte.
// - Every other file is read and written as bytes, as it always was: UTF-8,
//   the ANSI code page or anything else. A UTF-8 byte order mark at the start
//   is skipped and kept. FE FF (UTF-16 big-endian) is not a mark here: the
//   INI functions that this file follows treat only FF FE as Unicode, and read
//   a big-endian file as bytes too.
// - A missing or empty file holds bytes, so a new file is written in ASCII.

#include <cstddef>
#include <string_view>

namespace layout::ini {

enum class Encoding { Bytes, Utf16Le };

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
// Enough of the start of a file to tell its encoding.
inline constexpr std::size_t kLongestMark = 3;

struct FileMark {
    Encoding encoding = Encoding::Bytes;
    std::size_t length = 0; // bytes of the mark, which belong to no line
};

// `head` is the file's first kLongestMark bytes, or the whole file when it is
// shorter.
constexpr FileMark MarkAtStart(std::string_view head) noexcept
{
    if (head.starts_with(kUtf16LeMark))
        return {Encoding::Utf16Le, kUtf16LeMark.size()};
    if (head.starts_with(kUtf8Mark))
        return {Encoding::Bytes, kUtf8Mark.size()};
    return {};
}

} // namespace layout::ini
