/*
 * Turns a checked bitmap layout and its raw bytes into a QImage with the top row first.
 * DecodeBitmapPixels chooses the path by bit count: up to 8 bits give an indexed image with the
 * file's colour table, 24 bits are read as byte triples, and 16 and 32 bits are split by channel
 * masks. StoredRows hides row order and padding from the uncompressed paths, while run-length data
 * goes to ExpandRunLength. The row loops do no bounds checks, so the pixel data must have the size
 * the layout gives.
 */
#include "painting/bitmap_pixels_p.h"

#include "painting/bitmap_run_length_p.h"

#include <QList>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

QImage NewImage(const BitmapLayout &layout, QImage::Format format)
{
    QImage image(layout.width, layout.rows, format);
    // QImage is null when its memory cannot be allocated; that is reported like a bad picture.
    if (image.isNull())
        ThrowBitmapInvalid();
    return image;
}

// The stored rows of a picture, each padded to four bytes.
class StoredRows {
public:
    // Rounds each row up to whole 32-bit units: 5 pixels of 4 bits are 20 bits, stored in 4 bytes.
    // Only the pointer is kept, so `pixels` must outlive this object.
    StoredRows(const BitmapLayout &layout, QByteArrayView pixels)
        : bytes_(reinterpret_cast<const uchar *>(pixels.data())),
          stride_((qsizetype{layout.width} * layout.bitCount + 31) / 32 * 4),
          rows_(layout.rows), topDown_(layout.topDown)
    {
    }

    qsizetype Stride() const { return stride_; }
    // The stored bytes of picture row `y`, 0 at the top.
    const uchar *Row(int y) const { return bytes_ + (topDown_ ? y : rows_ - 1 - y) * stride_; }

private:
    const uchar *bytes_;
    qsizetype stride_;
    int rows_;
    bool topDown_;
};

QRgb Bgr(const uchar *bytes)
{
    return qRgb(bytes[2], bytes[1], bytes[0]);
}

// The file's colour table, opaque, then opaque black up to `size` entries.
QList<QRgb> ColorTable(const BitmapLayout &layout, QByteArrayView palette, int size)
{
    // Filling up to `size` gives a colour even to pixel values beyond a short table: with 16
    // entries in an 8-bit file, values 16 to 255 show black.
    QList<QRgb> colors(size, qRgb(0, 0, 0));
    QRgb *out = colors.data();
    const auto *entries = reinterpret_cast<const uchar *>(palette.data());
    for (int i = 0; i < std::min(layout.paletteEntries, size); ++i)
        out[i] = Bgr(entries + qsizetype{i} * layout.paletteEntrySize);
    return colors;
}

QImage Indexed(const BitmapLayout &layout, QByteArrayView palette, QByteArrayView pixels)
{
    // Four-bit pictures also become Indexed8, one byte a pixel, so only one-bit ones keep a
    // two-entry table.
    const bool mono = layout.bitCount == 1;
    QImage image = NewImage(layout, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    image.setColorTable(ColorTable(layout, palette, mono ? 2 : 256));
    // Run-length codes leave pixels out, and expanded rows of four bits leave
    // the image's row padding: all of it starts as 0.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    if (layout.RunLength()) {
        ExpandRunLength(pixels, layout.compression == BitmapCompression::Rle4, image);
        return image;
    }
    const StoredRows rows(layout, pixels);
    for (int y = 0; y < layout.rows; ++y) {
        const uchar *row = rows.Row(y);
        uchar *out = image.scanLine(y);
        if (layout.bitCount == 4) {
            // The high half of a byte is the left pixel: 0x2f gives 2, then 15.
            for (int x = 0; x < layout.width; ++x)
                out[x] = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0f;
        } else {
            // One and eight bits a pixel are stored as the image holds them,
            // in rows padded alike to four bytes.
            std::memcpy(out, row,
                        static_cast<std::size_t>(std::min(rows.Stride(), image.bytesPerLine())));
        }
    }
    return image;
}

QImage TrueColour(const BitmapLayout &layout, QByteArrayView pixels)
{
    QImage image = NewImage(layout, QImage::Format_RGB32);
    const StoredRows rows(layout, pixels);
    for (int y = 0; y < layout.rows; ++y) {
        const uchar *row = rows.Row(y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x)
            out[x] = Bgr(row + qsizetype{3} * x);
    }
    return image;
}

// One channel of a bit-field pixel: the run of bits its mask selects, scaled
// from its width to 0..255 and rounded. Without a mask the channel is
// `absent` (0 for a colour, 255 for alpha).
class Channel {
public:
    Channel(std::uint32_t mask, std::uint8_t absent) : mask_(mask)
    {
        // With no mask each pixel selects value 0, so this one entry answers for the whole
        // channel. With a narrow mask the loop below overwrites it.
        table_[0] = absent;
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        const int width = std::popcount(mask);
        // Computed in 64 bits because a single mask may cover all 32 bits of the pixel.
        largest_ = (std::uint64_t{1} << width) - 1;
        // Up to 8 bits there are at most 256 values, which fit the table; wider channels are
        // scaled pixel by pixel.
        wide_ = width > 8;
        if (!wide_) {
            for (std::uint32_t value = 0; value <= largest_; ++value)
                table_[value] = static_cast<std::uint8_t>(Scaled(value));
        }
    }

    std::uint32_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        return wide_ ? Scaled(value) : table_[value];
    }

private:
    std::uint32_t Scaled(std::uint64_t value) const
    {
        // Adding half the divisor rounds to nearest: in a 5-bit channel 16 becomes (4080 + 15) /
        // 31 = 132, and 31 becomes 255.
        return static_cast<std::uint32_t>((value * 255 + largest_ / 2) / largest_);
    }

    std::uint32_t mask_;
    int shift_ = 0;
    std::uint64_t largest_ = 1;
    bool wide_ = false;
    std::array<std::uint8_t, 256> table_{};
};

QImage BitFields(const BitmapLayout &layout, QByteArrayView pixels)
{
    const Channel red(layout.masks[0], 0);
    const Channel green(layout.masks[1], 0);
    const Channel blue(layout.masks[2], 0);
    const Channel alpha(layout.masks[3], 255);
    const int bytesPerPixel = layout.bitCount / 8;
    QImage image =
        NewImage(layout, layout.HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const StoredRows rows(layout, pixels);
    for (int y = 0; y < layout.rows; ++y) {
        const uchar *row = rows.Row(y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            const uchar *at = row + qsizetype{bytesPerPixel} * x;
            // Put together byte by byte, lowest first, so the result does not depend on the
            // machine's byte order or the row's alignment.
            std::uint32_t pixel = at[0] | std::uint32_t{at[1]} << 8;
            if (bytesPerPixel == 4)
                pixel |= std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
            out[x] = qRgba(static_cast<int>(red(pixel)), static_cast<int>(green(pixel)),
                           static_cast<int>(blue(pixel)), static_cast<int>(alpha(pixel)));
        }
    }
    return image;
}

} // namespace

QImage DecodeBitmapPixels(const BitmapLayout &layout, QByteArrayView palette,
                          QByteArrayView pixels)
{
    // Uncompressed data must match exactly; a run-length stream may be shorter than its bound, but
    // not empty.
    Q_ASSERT_X(layout.RunLength() ? !pixels.isEmpty() && pixels.size() <= layout.pixelBytes
                                  : pixels.size() == layout.pixelBytes,
               "DecodeBitmapPixels", "pixel data of another size than the headers give");
    switch (layout.bitCount) {
    case 16:
    case 32:
        return BitFields(layout, pixels);
    case 24:
        return TrueColour(layout, pixels);
    // The header checks leave only 1, 4 and 8 bits for this case.
    default:
        return Indexed(layout, palette, pixels);
    }
}
