#pragma once
// Run-length encoded BMP pixel data (RLE8 and RLE4), expanded into an
// indexed image.

#include <QByteArrayView>
#include <QImage>

// Writes the pixel values that `stream` codes into `image`, an indexed image
// of 8 bits per pixel whose every pixel is already 0. `fourBits` selects
// RLE4, whose codes hold two pixels a byte. The stream's rows run bottom to
// top. Never reads outside `stream` nor writes outside the image; see
// bitmap_pixels_p.h for what the codes that leave the picture do.
void ExpandRunLength(QByteArrayView stream, bool fourBits, QImage &image);
