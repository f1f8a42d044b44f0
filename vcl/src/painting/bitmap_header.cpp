#include "painting/bitmap_header_p.h"

#include "vcl/sysutils.h"

#include <algorithm>
#include <bit>

void ThrowBitmapTruncated()
{
    throw EReadError(kStreamReadError);
}

void ThrowBitmapInvalid()
{
    throw EInvalidGraphic(kInvalidBitmap);
}

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kOs2HeaderSize = 12;
constexpr std::uint32_t kWindowsHeaderSize = 40;
// The colour masks sit right after the 40 fixed bytes of a Windows info
// header: inside a header of 52 bytes or more, after a 40-byte one.
constexpr qsizetype kMasksAt = kFileHeaderSize + kWindowsHeaderSize;
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;

// Little-endian fields of `head`; the file must reach `end` or it was cut
// short inside a header.
class HeadReader {
public:
    explicit HeadReader(QByteArrayView head) : head_(head) {}

    void Require(qsizetype end) const
    {
        if (head_.size() < end)
            ThrowBitmapTruncated();
    }
    std::uint32_t U8(qsizetype at) const { return static_cast<std::uint8_t>(head_[at]); }
    std::uint32_t U16(qsizetype at) const { return U8(at) | U8(at + 1) << 8; }
    std::uint32_t U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }
    std::int32_t I32(qsizetype at) const { return static_cast<std::int32_t>(U32(at)); }

private:
    QByteArrayView head_;
};

bool BitCountAllowed(int bitCount, bool os2)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return !os2;
    default:
        return false;
    }
}

bool CompressionFits(std::uint32_t compression, int bitCount)
{
    switch (static_cast<BitmapCompression>(compression)) {
    case BitmapCompression::None:
        return true;
    case BitmapCompression::Rle8:
        return bitCount == 8;
    case BitmapCompression::Rle4:
        return bitCount == 4;
    case BitmapCompression::BitFields:
        return bitCount == 16 || bitCount == 32;
    }
    return false;
}

// What the rows of a run-length picture, decoded at one byte a pixel and
// padded to four bytes each, take beyond its pixels.
std::int64_t DecodedRowPadding(const BitmapLayout &layout)
{
    const std::int64_t width = layout.width;
    return ((width + 3) / 4 * 4 - width) * layout.rows;
}

std::int64_t PixelBytes(const BitmapLayout &layout)
{
    const std::int64_t width = layout.width;
    const std::int64_t rows = layout.rows;
    if (layout.RunLength()) {
        // No code that sets or skips a pixel takes more than four bytes per
        // pixel (a one-pixel delta), plus an end of line per row and the end
        // marker; on top of that, room for codes that do neither.
        return 4 * width * rows + 2 * rows + 2 + kMaxRunLengthSlackBytes;
    }
    const std::int64_t stride = (width * layout.bitCount + 31) / 32 * 4;
    return stride * rows;
}

// Sets the palette entries: as many as the header says (all that the bit
// count allows when it says 0), but no more than fit before the pixel data,
// as writers of the OS/2 header leave out unused entries.
void PlacePalette(BitmapLayout &layout, std::uint32_t colorsUsed)
{
    const std::uint32_t maxEntries = 1u << layout.bitCount;
    if (colorsUsed > maxEntries)
        ThrowBitmapInvalid();
    const std::int64_t room = layout.pixelOffset - layout.paletteOffset;
    if (room < layout.paletteEntrySize)
        ThrowBitmapInvalid();
    const std::int64_t wanted = colorsUsed != 0 ? colorsUsed : maxEntries;
    layout.paletteEntries = static_cast<int>(std::min(wanted, room / layout.paletteEntrySize));
}

// Without bit fields: 5 bits each of red, green and blue at 16 bits per
// pixel (the top bit unused), 8 bits each at 32 (the top byte unused).
std::array<std::uint32_t, 4> DefaultMasks(int bitCount)
{
    if (bitCount == 16)
        return {0x7c00, 0x03e0, 0x001f, 0};
    return {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
}

// The format wants each mask to be one run of bits, inside the pixel, apart
// from the others. A mask of 0 leaves its channel out.
bool MasksValid(const std::array<std::uint32_t, 4> &masks, int bitCount)
{
    const std::uint64_t pixelBits = (std::uint64_t{1} << bitCount) - 1;
    std::uint32_t taken = 0;
    for (const std::uint32_t mask : masks) {
        if (mask == 0)
            continue;
        const std::uint64_t run = std::uint64_t{mask} >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0 || (mask & ~pixelBits) != 0 || (mask & taken) != 0)
            return false;
        taken |= mask;
    }
    return true;
}

} // namespace

BitmapLayout ParseBitmapHeaders(QByteArrayView head)
{
    const HeadReader in(head);
    in.Require(kFileHeaderSize);
    if (head[0] != 'B' || head[1] != 'M')
        ThrowBitmapInvalid();
    BitmapLayout layout;
    layout.pixelOffset = in.U32(10);

    in.Require(kFileHeaderSize + 4);
    const std::uint32_t headerSize = in.U32(kFileHeaderSize);
    const bool os2 = headerSize == kOs2HeaderSize;
    if (!os2 && headerSize < kWindowsHeaderSize)
        ThrowBitmapInvalid();
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    if (os2) {
        in.Require(kFileHeaderSize + kOs2HeaderSize);
        width = in.U16(18);
        height = in.U16(20);
        layout.paletteEntrySize = 3;
    } else {
        in.Require(kFileHeaderSize + kWindowsHeaderSize);
        width = in.I32(18);
        height = in.I32(22);
        compression = in.U32(30);
        colorsUsed = in.U32(46);
    }
    const qsizetype planesAt = os2 ? 22 : 26;
    if (in.U16(planesAt) != 1)
        ThrowBitmapInvalid();
    layout.bitCount = static_cast<int>(in.U16(planesAt + 2));
    if (!BitCountAllowed(layout.bitCount, os2) || !CompressionFits(compression, layout.bitCount))
        ThrowBitmapInvalid();
    layout.compression = static_cast<BitmapCompression>(compression);

    // A negative height means rows stored top row first; run-length encoded
    // data is always stored bottom row first.
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width < 1 || height < 1 || width * height > kMaxBitmapPixels ||
        (layout.topDown && layout.RunLength()))
        ThrowBitmapInvalid();
    layout.width = static_cast<std::int32_t>(width);
    layout.rows = static_cast<std::int32_t>(height);
    if (layout.RunLength() && DecodedRowPadding(layout) > kMaxRunLengthSlackBytes)
        ThrowBitmapInvalid();

    std::int64_t tablesEnd = kFileHeaderSize + headerSize;
    if (layout.compression == BitmapCompression::BitFields) {
        in.Require(kMasksAt + 12);
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = in.U32(kMasksAt + 4 * i);
        if (headerSize >= kAlphaMaskHeaderSize) {
            in.Require(kMasksAt + 16);
            layout.masks[3] = in.U32(kMasksAt + 12);
        }
        if (!MasksValid(layout.masks, layout.bitCount))
            ThrowBitmapInvalid();
        tablesEnd = std::max<std::int64_t>(tablesEnd, kMasksAt + 12);
    } else if (layout.bitCount == 16 || layout.bitCount == 32) {
        layout.masks = DefaultMasks(layout.bitCount);
    }
    layout.paletteOffset = kFileHeaderSize + headerSize;
    if (layout.bitCount <= 8)
        PlacePalette(layout, colorsUsed);
    else if (layout.pixelOffset < tablesEnd)
        ThrowBitmapInvalid();
    layout.pixelBytes = PixelBytes(layout);
    return layout;
}
