#pragma once
// Pictures as Qt draws them.

#include "vcl/graphics.h"

#include <QImage>

// The decoded image of a picture; a null image for an empty picture.
const QImage &PictureImage(const TPicture &picture);
// The picture as the platform draws a bitmap: every pixel in the colour it
// was stored with, its alpha ignored. The same image when it has no alpha.
const QImage &PictureOpaqueImage(const TPicture &picture);
