// Loading any bytes as a BMP picture from memory, through the reading that
// the program's picture loading uses: the header checks and the toolkit's own
// decoding of every variant. Besides what any load must give
// (bitmap_check.h), a load succeeds only where the headers on their own pass
// the checks, and its picture has the size they give and the image format
// their bit count and masks call for. Every picture is decoded, the largest
// too: what a few bytes of run-length data cost is bounded by the reader
// (kMaxRunLengthSlackBytes). Needs no QGuiApplication.

#include "fuzz/bitmap_check.h"
#include "fuzz/fuzz_check.h"
#include "painting/bitmap_file_p.h"
#include "painting/bitmap_header_p.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using fuzz::Fail;

QImage::Format FormatFor(const BitmapLayout &layout)
{
    if (layout.bitCount == 1)
        return QImage::Format_Mono;
    if (layout.bitCount <= 8)
        return QImage::Format_Indexed8;
    return layout.HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

void CheckAgainstHeaders(const QImage &image, const BitmapLayout &layout)
{
    if (image.width() != layout.width || image.height() != layout.rows)
        Fail("a picture of " + std::to_string(image.width()) + " x " +
             std::to_string(image.height()) + " where the headers give " +
             std::to_string(layout.width) + " x " + std::to_string(layout.rows));
    if (image.format() != FormatFor(layout))
        Fail("image format " + std::to_string(image.format()) + " for " +
             std::to_string(layout.bitCount) + " bits per pixel");
}

} // namespace

// Most inputs are refused, and a refusal is an exception. With the detection
// of stack use after return, which AddressSanitizer turns on by default from
// clang 15 on, each throw makes it sweep its whole fake stack: with clang 19
// that took half the time and left a quarter of the rate. This target runs
// without it, as clang 14 does by default (ASAN_OPTIONS still overrides);
// fuzz_bitmap keeps it.
extern "C" const char *__asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::optional<BitmapLayout> layout;
    if (size != 0) {
        try {
            layout = ParseBitmapHeaders(bytes.left(kBitmapHeadBytes));
        } catch (const Exception &) {
        }
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const QImage image = ReadBitmap(buffer);
        fuzz::CheckBitmapPicture(image, size);
        if (layout)
            CheckAgainstHeaders(image, *layout);
        else if (size != 0)
            Fail("a picture loaded whose headers the checks refuse");
    } catch (const EReadError &error) {
        fuzz::CheckBitmapMessage(error, kStreamReadError);
    } catch (const EInvalidGraphic &error) {
        fuzz::CheckBitmapMessage(error, kInvalidBitmap);
    }
    return 0;
}
