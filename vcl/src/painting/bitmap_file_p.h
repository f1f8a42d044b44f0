#pragma once
// Reading a BMP file into an image, with the checks and messages of the
// program's picture loading.

#include "painting/bitmap_header_p.h"
#include "vcl/sysutils.h"

#include <QByteArray>
#include <QImage>

#include <optional>

class QIODevice;

// What of a BMP file its picture is decoded from: the headers as read, what
// they say, the colour table and the pixel data. Two files with the same
// parts decode to the same picture, whatever else they hold.
struct BitmapParts {
    QByteArray head;
    BitmapLayout layout;
    QByteArray palette;
    QByteArray pixels;
};

// Opens and reads the BMP file at `path` (UTF-8).
// - not a regular file, or cannot be opened: EFOpenError
//   "Cannot open file <path>"
// - 0 bytes: a null QImage (an empty picture), no error
// - the file ends before what its headers say must be there (the 14-byte
//   file header, the info header, colour masks, the colour table, the rows
//   of uncompressed pixel data): EReadError "Stream read error"
// - not "BM", a plane count other than 1, an info header size other than 12
//   or at least 40, a bit count or compression the reader does not take, a
//   size of more than 4096 x 4096 pixels (kMaxBitmapPixels), a run-length
//   picture whose decoded rows would be padded by more than
//   kMaxRunLengthSlackBytes (one pixel wide and a million rows tall),
//   bit-field masks
//   that are not each one run of bits inside the pixel, apart from the
//   others, or any other inconsistent header: EInvalidGraphic
//   "Bitmap image is not valid"
// Takes the Windows info headers of 40 bytes or more and the 12-byte OS/2
// header; 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE4 and
// RLE8, bit-field masks for 16 and 32 bits; rows bottom-up or top-down.
// The toolkit decodes the pixels itself, the same on every Qt release, and
// every pixel of a returned image is defined (bitmap_pixels_p.h gives the
// rules).
QImage ReadBitmapFile(const String &path);

// The same reading from an open device, a file or bytes in memory, whose
// contents start at its position 0; the device's own errors read as a file
// cut short. Throws what ReadBitmapFile throws, except EFOpenError.
QImage ReadBitmap(QIODevice &device);

// ReadBitmapFile in two steps: reading and checking the parts (nothing for a
// file of 0 bytes), then decoding them. Each throws what ReadBitmapFile
// throws for its step.
std::optional<BitmapParts> ReadBitmapFileParts(const String &path);
std::optional<BitmapParts> ReadBitmapParts(QIODevice &device);
QImage DecodeBitmap(const BitmapParts &parts);
