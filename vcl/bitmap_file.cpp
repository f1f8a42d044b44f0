#include "vcl/bitmap_file.h"

#include "vcl/bitmap_header.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace {

// Appends up to `count` bytes from `offset` of the file to `out` and returns
// how many there were.
qint64 AppendFromFile(QFile &file, qint64 offset, qint64 count, QByteArray &out)
{
    const qsizetype start = out.size();
    if (count <= 0 || !file.seek(offset))
        return 0;
    out.resize(start + count);
    const qint64 got = file.read(out.data() + start, count);
    out.resize(start + std::max<qint64>(got, 0));
    return std::max<qint64>(got, 0);
}

// The format Qt's BMP reader decodes a picture of this layout into.
QImage::Format DecodedFormat(const BitmapLayout &layout)
{
    if (layout.bitCount == 1)
        return QImage::Format_Mono;
    if (layout.bitCount <= 8)
        return QImage::Format_Indexed8;
    const bool alpha =
        layout.compression == BitmapCompression::BitFields && layout.masks[3] != 0;
    return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

// Run-length codes may skip pixels, and Qt's reader leaves skipped pixels as
// it finds them. It keeps an image that already has the right size and
// format, so it gets one whose pixels (and row padding) are all set: opaque
// black, transparent where the picture has alpha, colour 0 for indexed ones.
QImage BlankImage(const BitmapLayout &layout)
{
    const QImage::Format format = DecodedFormat(layout);
    QImage image(layout.width, layout.rows, format);
    if (image.isNull())
        ThrowBitmapInvalid();
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    if (format == QImage::Format_RGB32)
        image.fill(0xff000000u);
    return image;
}

// Pixel values can name entries beyond those the file has. The table gets
// one entry for every value the image format holds, the missing ones opaque
// black, so that each pixel has a defined colour.
void CompleteColorTable(QImage &image)
{
    if (image.depth() > 8)
        return;
    QList<QRgb> colors = image.colorTable();
    colors.resize(qsizetype{1} << image.depth(), qRgb(0, 0, 0));
    image.setColorTable(colors);
}

QImage Decode(QByteArray &plain, const BitmapLayout &layout)
{
    QImage image = BlankImage(layout);
    const uchar *const pixels = image.constBits();
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    // Only pixels written into the blank image are known to be set.
    if (!reader.read(&image) || image.constBits() != pixels)
        ThrowBitmapInvalid();
    CompleteColorTable(image);
    return image;
}

} // namespace

QImage ReadBitmapFile(const String &path)
{
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QFile file(name);
    // Only regular files: opening a pipe or a device could wait forever.
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError("Cannot open file " + path);

    const QByteArray head = file.read(kBitmapHeadBytes);
    if (head.isEmpty()) {
        if (file.error() != QFileDevice::NoError)
            ThrowBitmapTruncated();
        return QImage();
    }
    const BitmapLayout layout = ParseBitmapHeaders(head);

    QByteArray palette;
    const qint64 paletteBytes = qint64{layout.paletteEntries} * layout.paletteEntrySize;
    if (AppendFromFile(file, layout.paletteOffset, paletteBytes, palette) != paletteBytes)
        ThrowBitmapTruncated();

    // Uncompressed rows must all be there. A run-length stream is taken as far
    // as the file goes (so a short file claiming a large picture costs no
    // memory); what it leaves out stays blank.
    const qint64 available = std::max<qint64>(file.size() - layout.pixelOffset, 0);
    if (!layout.RunLength() && available < layout.pixelBytes)
        ThrowBitmapTruncated();
    const qint64 pixelBytes = std::min<qint64>(layout.pixelBytes, available);
    QByteArray plain = PlainBitmapHeaders(layout, palette, pixelBytes);
    if (pixelBytes == 0 ||
        AppendFromFile(file, layout.pixelOffset, pixelBytes, plain) != pixelBytes)
        ThrowBitmapTruncated();
    return Decode(plain, layout);
}
