#include "painting/bitmap_file_p.h"

#include "painting/bitmap_header_p.h"
#include "painting/bitmap_pixels_p.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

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

QImage ReadBitmap(QIODevice &device)
{
    const QByteArray head = ReadAt(device, 0, kBitmapHeadBytes);
    if (head.isEmpty()) {
        if (device.size() != 0)
            ThrowBitmapTruncated();
        return QImage();
    }
    const BitmapLayout layout = ParseBitmapHeaders(head);

    const qint64 paletteBytes = qint64{layout.paletteEntries} * layout.paletteEntrySize;
    const QByteArray palette = ReadAt(device, layout.paletteOffset, paletteBytes);
    if (palette.size() != paletteBytes)
        ThrowBitmapTruncated();

    // Uncompressed rows must all be there. A run-length stream is taken as far
    // as the file goes, within its bound (so a short file claiming a large
    // picture reads no more than it has); what it leaves out stays blank.
    const qint64 available = std::max<qint64>(device.size() - layout.pixelOffset, 0);
    if (!layout.RunLength() && available < layout.pixelBytes)
        ThrowBitmapTruncated();
    const qint64 pixelBytes = std::min<qint64>(layout.pixelBytes, available);
    const QByteArray pixels = ReadAt(device, layout.pixelOffset, pixelBytes);
    if (pixelBytes == 0 || pixels.size() != pixelBytes)
        ThrowBitmapTruncated();
    return DecodeBitmapPixels(layout, palette, pixels);
}

QImage ReadBitmapFile(const String &path)
{
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QFile file(name);
    // Only regular files: opening a pipe or a device could wait forever.
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError("Cannot open file " + path);
    return ReadBitmap(file);
}
