#include "vcl/bitmap_header.h"

#include "vcl/sysutils.h"

#include <algorithm>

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
constexpr std::uint32_t kWindowsV4HeaderSize = 108;
// The colour masks sit right after the 40 fixed bytes of a Windows info
// header: inside a header of 52 bytes or more, after a 40-byte one.
constexpr qsizetype kMasksAt = kFileHeaderSize + kWindowsHeaderSize;
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
constexpr std::uint32_t kSrgbColourSpace = 0x73524742; // "sRGB"

// Little-endian fields of `head`; the file must reach `end` or it was cut
// short inside a header.
class HeadReader {
public:
    explicit HeadReader(const QByteArray &head) : head_(head) {}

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
    const QByteArray &head_;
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

std::int64_t PixelBytes(const BitmapLayout &layout)
{
    const std::int64_t width = layout.width;
    const std::int64_t rows = layout.rows;
    if (layout.RunLength()) {
        // No code without filler takes more than four bytes per pixel (a
        // one-pixel delta), plus an end of line per row and the end marker.
        return 4 * width * rows + 2 * rows + 2;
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

void Put16(QByteArray &out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>(value >> 8 & 0xff));
}

void Put32(QByteArray &out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

} // namespace

BitmapLayout ParseBitmapHeaders(const QByteArray &head)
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

    std::int64_t tablesEnd = kFileHeaderSize + headerSize;
    if (layout.compression == BitmapCompression::BitFields) {
        in.Require(kMasksAt + 12);
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = in.U32(kMasksAt + 4 * i);
        if (headerSize >= kAlphaMaskHeaderSize) {
            in.Require(kMasksAt + 16);
            layout.masks[3] = in.U32(kMasksAt + 12);
        }
        tablesEnd = std::max<std::int64_t>(tablesEnd, kMasksAt + 12);
    }
    layout.paletteOffset = kFileHeaderSize + headerSize;
    if (layout.bitCount <= 8)
        PlacePalette(layout, colorsUsed);
    else if (layout.pixelOffset < tablesEnd)
        ThrowBitmapInvalid();
    layout.pixelBytes = PixelBytes(layout);
    return layout;
}

QByteArray PlainBitmapHeaders(const BitmapLayout &layout, const QByteArray &palette,
                              std::int64_t pixelBytes)
{
    // Qt takes an alpha mask only from a version 4 header or later.
    const bool bitFields = layout.compression == BitmapCompression::BitFields;
    const bool alpha = bitFields && layout.masks[3] != 0;
    const std::uint32_t infoSize = alpha ? kWindowsV4HeaderSize : kWindowsHeaderSize;
    const std::uint32_t maskBytes = bitFields && !alpha ? 12 : 0;
    const auto dataOffset = static_cast<std::uint32_t>(kFileHeaderSize + infoSize + maskBytes +
                                                       4 * layout.paletteEntries);
    QByteArray out;
    out.reserve(dataOffset);
    out.append("BM");
    Put32(out, dataOffset + static_cast<std::uint32_t>(pixelBytes));
    Put32(out, 0);
    Put32(out, dataOffset);

    Put32(out, infoSize);
    Put32(out, static_cast<std::uint32_t>(layout.width));
    Put32(out, static_cast<std::uint32_t>(layout.topDown ? -layout.rows : layout.rows));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bitCount));
    Put32(out, static_cast<std::uint32_t>(layout.compression));
    Put32(out, static_cast<std::uint32_t>(pixelBytes));
    Put32(out, 0); // resolution: the picture is drawn by its pixels
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(layout.paletteEntries));
    Put32(out, 0);
    if (bitFields) {
        for (int i = 0; i < (alpha ? 4 : 3); ++i)
            Put32(out, layout.masks[i]);
    }
    if (alpha) {
        Put32(out, kSrgbColourSpace);
        out.append(QByteArray(kWindowsV4HeaderSize - kWindowsHeaderSize - 20, '\0'));
    }
    for (int i = 0; i < layout.paletteEntries; ++i) {
        const qsizetype at = qsizetype{i} * layout.paletteEntrySize;
        out.append(palette.mid(at, 3));
        out.append('\0');
    }
    return out;
}
