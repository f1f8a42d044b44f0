#pragma once
// Pictures decoded from bitmap files, shared: every marker made from the
// same bitmap shows the same pixels, held once, whatever the file's size.

#include "vcl/sysutils.h"

#include <QImage>

#include <memory>

// A decoded picture, shared by the pictures loaded from the same data.
struct DecodedPicture {
    QImage image;
    // `image` with every pixel's alpha ignored, made on first use.
    QImage opaque;
};

// The picture of the BMP file at `path`. The file is opened and read at each
// call, and its picture decoded only when no picture still shows one decoded
// from the same parts of a file (a hash of what was read finds it, and the
// parts, kept while that picture is shown, tell it apart).
// Errors as ReadBitmapFile gives them (bitmap_file_p.h).
std::shared_ptr<DecodedPicture> SharedBitmapPicture(const String &path);
