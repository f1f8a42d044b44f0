#include "painting/bitmap_file_p.h"

#include "painting/bitmap_header_p.h"
#include "painting/bitmap_pixels_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A file up to this size is read whole with one call, and its parts taken
// from memory: reading each part with calls of its own took a small
// bitmap's Load a few microseconds more.
constexpr qint64 kReadWholeBytes = qint64{1} << 20;

// `count` bytes from `offset` of the device, or fewer where it ends. An
// offset past the end reads nothing, without asking the device to seek there
// (a QBuffer warns of it).
QByteArray ReadAt(QIODevice &device, qint64 offset, qint64 count)
{
    if (count <= 0 || offset >= device.size() || !device.seek(offset))
        return {};
    return device.read(count);
}

} // namespace

std::optional<BitmapParts> ReadBitmapParts(QIODevice &device)
{
    BitmapParts parts;
    parts.head = ReadAt(device, 0, kBitmapHeadBytes);
    if (parts.head.isEmpty()) {
        if (device.size() != 0)
            ThrowBitmapTruncated();
        return std::nullopt;
    }
    parts.layout = ParseBitmapHeaders(parts.head);
    const BitmapLayout &layout = parts.layout;

    const qint64 paletteBytes = qint64{layout.paletteEntries} * layout.paletteEntrySize;
    parts.palette = ReadAt(device, layout.paletteOffset, paletteBytes);
    if (parts.palette.size() != paletteBytes)
        ThrowBitmapTruncated();

    // Uncompressed rows must all be there. A run-length stream is taken as far
    // as the file goes, within its bound (so a short file claiming a large
    // picture reads no more than it has); what it leaves out stays blank.
    const qint64 available = std::max<qint64>(device.size() - layout.pixelOffset, 0);
    if (!layout.RunLength() && available < layout.pixelBytes)
        ThrowBitmapTruncated();
    const qint64 pixelBytes = std::min<qint64>(layout.pixelBytes, available);
    parts.pixels = ReadAt(device, layout.pixelOffset, pixelBytes);
    if (pixelBytes == 0 || parts.pixels.size() != pixelBytes)
        ThrowBitmapTruncated();
    return parts;
}

QImage DecodeBitmap(const BitmapParts &parts)
{
    return DecodeBitmapPixels(parts.layout, parts.palette, parts.pixels);
}

QImage ReadBitmap(QIODevice &device)
{
    const std::optional<BitmapParts> parts = ReadBitmapParts(device);
    return parts ? DecodeBitmap(*parts) : QImage();
}

std::optional<BitmapParts> ReadBitmapFileParts(const String &path)
{
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QFile file(name);
    // Only regular files: opening a pipe or a device could wait forever.
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError("Cannot open file " + path);
    if (file.size() > kReadWholeBytes)
        return ReadBitmapParts(file);
    QByteArray bytes = file.read(kReadWholeBytes + 1);
    if (file.error() != QFileDevice::NoError)
        ThrowBitmapTruncated();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBitmapParts(buffer);
}

QImage ReadBitmapFile(const String &path)
{
    const std::optional<BitmapParts> parts = ReadBitmapFileParts(path);
    return parts ? DecodeBitmap(*parts) : QImage();
}
