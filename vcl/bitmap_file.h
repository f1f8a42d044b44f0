#pragma once
// Reading a BMP file from disk into an image, with the checks and messages
// of the program's picture loading.

#include "vcl/sysutils.h"

#include <QImage>

// Opens and reads the BMP file at `path` (UTF-8).
// - not a regular file, or cannot be opened: EFOpenError
//   "Cannot open file <path>"
// - 0 bytes: a null QImage (an empty picture), no error
// - the file ends before what its headers say must be there (the 14-byte
//   file header, the info header, colour masks, the colour table, the rows
//   of uncompressed pixel data): EReadError "Stream read error"
// - not "BM", a plane count other than 1, an info header size other than 12
//   or at least 40, a bit count or compression the reader does not take, a
//   size of more than 4096 x 4096 pixels (kMaxBitmapPixels), or any other
//   inconsistent header: EInvalidGraphic "Bitmap image is not valid"
// Takes the Windows info headers of 40 bytes or more and the 12-byte OS/2
// header; 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE4 and
// RLE8, bit-field masks for 16 and 32 bits; rows bottom-up or top-down.
// Qt decodes the pixels. Every pixel of a returned image is defined: pixels
// that run-length codes skip or that a stream leaves out are colour 0 of an
// indexed image, opaque black or (with alpha) transparent, and an indexed
// image has a colour table entry for every possible pixel value.
QImage ReadBitmapFile(const String &path);
