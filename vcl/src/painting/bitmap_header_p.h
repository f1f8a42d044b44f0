#pragma once
// The headers of a BMP file: the checks that decide which files the program
// takes and which of its two bitmap messages it gives for the others.

#include <QByteArrayView>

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
// shape of that area), so a header claiming a huge size is refused before
// anything is allocated. The decoded image takes at most 64 MiB.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;

// A run-length stream of a few bytes can claim the largest picture, so its
// cost is bounded by the bytes that its decoded rows take (one byte a pixel,
// each row padded to four bytes), not by its pixels alone: the padding of a
// narrow, tall picture may add at most this much to what a square picture of
// as many pixels takes. The stream itself is read as far as the file goes,
// but no further than the most that codes for each pixel can take plus this
// much of codes that set no pixel (zero-length deltas and the like).
inline constexpr std::int64_t kMaxRunLengthSlackBytes = std::int64_t{4} << 20;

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
    // Red, green, blue and alpha at 16 and 32 bits per pixel: the file's
    // bit-field masks, or without bit fields the default ones (5-5-5 at 16
    // bits, 8-8-8 at 32, no alpha). Each is one run of bits inside the pixel,
    // or 0; no two share a bit. Only a header of 56 bytes or more has an
    // alpha mask.
    std::array<std::uint32_t, 4> masks{};
    std::int64_t paletteOffset = 0;
    int paletteEntries = 0;  // 0 above 8 bits per pixel
    int paletteEntrySize = 4; // 3 after the 12-byte OS/2 header
    std::int64_t pixelOffset = 0;
    // Uncompressed: exactly the bytes the rows take. Run-length encoded: the
    // most of the stream that is read (kMaxRunLengthSlackBytes); the rest of
    // the file is ignored.
    std::int64_t pixelBytes = 0;

    bool RunLength() const
    {
        return compression == BitmapCompression::Rle8 || compression == BitmapCompression::Rle4;
    }
    bool HasAlpha() const { return masks[3] != 0; }
};

// Checks the headers at the start of a BMP file. `head` holds the first
// kBitmapHeadBytes bytes, or the whole file if it is shorter, and must not be
// empty. Throws EReadError kStreamReadError when the file ends inside a header
// and EInvalidGraphic kInvalidBitmap for anything the reader does not take,
// among them bit-field masks that are not one run of bits, reach past the
// pixel's bits or share a bit with another mask.
BitmapLayout ParseBitmapHeaders(QByteArrayView head);
