#pragma once
// The headers of a BMP file: checking the ones a file has, and writing the
// plain form that Qt's BMP reader decodes the same way for every variant.

#include <QByteArray>

#include <array>
#include <cstdint>

inline constexpr char kStreamReadError[] = "Stream read error";
inline constexpr char kInvalidBitmap[] = "Bitmap image is not valid";

// The reader's two failures: the file ends inside what it must hold
// (EReadError kStreamReadError), or it holds what the reader does not take
// (EInvalidGraphic kInvalidBitmap).
[[noreturn]] void ThrowBitmapTruncated();
[[noreturn]] void ThrowBitmapInvalid();

// The largest picture the reader takes, in pixels (4096 x 4096, or any other
// shape of that area). It bounds both what is read from the file and the
// decoded image (at most 64 MiB), so a header claiming a huge size is refused
// before anything is allocated.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;

// The checks need at most this many bytes from the start of the file: the
// file header, the fixed info header fields and the colour masks.
inline constexpr qsizetype kBitmapHeadBytes = 70;

enum class BitmapCompression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// What the checked headers say about the picture and where its parts are.
struct BitmapLayout {
    std::int32_t width = 0;
    std::int32_t rows = 0;   // always positive; see topDown
    bool topDown = false;
    int bitCount = 0;        // 1, 4, 8, 16, 24 or 32
    BitmapCompression compression = BitmapCompression::None;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue, alpha (bit fields only)
    std::int64_t paletteOffset = 0;
    int paletteEntries = 0;  // 0 above 8 bits per pixel
    int paletteEntrySize = 4; // 3 after the 12-byte OS/2 header
    std::int64_t pixelOffset = 0;
    // Uncompressed: exactly the bytes the rows take. Run-length encoded: the
    // most a stream for this size can use without filler; the rest is ignored.
    std::int64_t pixelBytes = 0;

    bool RunLength() const
    {
        return compression == BitmapCompression::Rle8 || compression == BitmapCompression::Rle4;
    }
};

// Checks the headers at the start of a BMP file. `head` holds the first
// kBitmapHeadBytes bytes, or the whole file if it is shorter, and must not be
// empty. Throws EReadError kStreamReadError when the file ends inside a header
// and EInvalidGraphic kInvalidBitmap for anything the reader does not take.
BitmapLayout ParseBitmapHeaders(const QByteArray &head);

// The file header, a Windows info header (with colour masks where needed) and
// the colour table in 4-byte entries, for the picture `layout` describes,
// followed by `pixelBytes` bytes of pixel data. `palette` holds the file's
// colour table entries as stored (layout.paletteEntrySize bytes each).
QByteArray PlainBitmapHeaders(const BitmapLayout &layout, const QByteArray &palette,
                              std::int64_t pixelBytes);
