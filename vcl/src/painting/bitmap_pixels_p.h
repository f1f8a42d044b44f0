#pragma once
// The pixels of a BMP file, decoded by the toolkit's own rules for every
// variant that the header checks take, so that a file shows the same on every
// Qt release. (Qt's BMP readers have differed between releases in how they
// scale bit-field masks and where run-length codes go past a row.)
//
// What each variant gives:
// - 1 bit per pixel: Format_Mono; 4 and 8 bits, uncompressed or run-length
//   encoded: Format_Indexed8. The colour table has the file's entries, opaque,
//   and then opaque black up to 2 or 256 entries, so a pixel value that names
//   no entry of the file is black.
// - 24 bits: Format_RGB32.
// - 16 and 32 bits: each channel is the run of bits its mask selects, scaled
//   from its width (1 to 32 bits) to 0..255 and rounded, so that the largest
//   value of any width is 255. A channel whose mask is 0 is 0; without an
//   alpha mask the picture is opaque (Format_RGB32), with one it has that
//   alpha, not premultiplied (Format_ARGB32). Bits outside every mask are
//   ignored.
// - Run-length encoded pixels that the stream never sets (skipped by a delta
//   or an end of line, or left when the stream ends early) have value 0, the
//   file's first colour. Pixels that a code would put past the right edge of
//   a row are dropped; a delta or an end of line past the top row ends the
//   picture.

#include "painting/bitmap_header_p.h"

#include <QByteArrayView>
#include <QImage>

// Decodes the picture that `layout` describes. `palette` holds the colour
// table as stored (layout.paletteEntries entries of layout.paletteEntrySize
// bytes). `pixels` holds the pixel data from layout.pixelOffset on: exactly
// layout.pixelBytes bytes when uncompressed, as much of the stream as the
// file has (1 to layout.pixelBytes bytes) when run-length encoded.
QImage DecodeBitmapPixels(const BitmapLayout &layout, QByteArrayView palette,
                          QByteArrayView pixels);
