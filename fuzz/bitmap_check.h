#pragma once
// What any load of a BMP picture must give, whether from a file or from
// memory: one of its documented errors with its message, or a picture within
// the size limit whose every pixel can be read and, for an indexed picture,
// names an entry of its colour table. Reading every pixel byte lets
// AddressSanitizer see a picture buffer shorter than its size claims; a pixel
// left unset it cannot see (that would take MemorySanitizer and a Qt built
// with it).

#include "vcl/sysutils.h"

#include <QImage>

#include <cstddef>
#include <string>

namespace fuzz {

// `image` came without error from `size` bytes.
void CheckBitmapPicture(const QImage &image, std::size_t size);

// `error` is the error a load threw; `expected` is the message it must have.
void CheckBitmapMessage(const Exception &error, const std::string &expected);

} // namespace fuzz
