#include "fuzz/bitmap_check.h"

#include "fuzz/fuzz_check.h"
#include "painting/bitmap_header_p.h"

#include <cstdint>
#include <cstring>

namespace fuzz {

namespace {

// Reads the bytes that hold the pixels of each row, row padding left out,
// eight at a time where it can (one check of AddressSanitizer each).
std::uint64_t SumOfPixelBytes(const QImage &image)
{
    const auto rowBytes = (static_cast<qsizetype>(image.width()) * image.depth() + 7) / 8;
    std::uint64_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        qsizetype x = 0;
        for (; x + 8 <= rowBytes; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            sum += word;
        }
        for (; x < rowBytes; ++x)
            sum += row[x];
    }
    return sum;
}

} // namespace

void CheckBitmapPicture(const QImage &image, std::size_t size)
{
    if (size == 0) {
        if (!image.isNull())
            Fail("an empty file gave a picture");
        return;
    }
    if (image.isNull())
        Fail("a load without error gave no picture");
    if (std::int64_t{image.width()} * image.height() > kMaxBitmapPixels)
        Fail("a picture of " + std::to_string(image.width()) + " x " +
             std::to_string(image.height()) + " pixels is over the limit");
    if (image.depth() <= 8 && image.colorCount() < 1 << image.depth())
        Fail("an indexed picture of depth " + std::to_string(image.depth()) + " has only " +
             std::to_string(image.colorCount()) + " colours");
    // Kept, so that the compiler cannot drop the reads.
    static volatile std::uint64_t sink;
    sink = sink + SumOfPixelBytes(image);
}

void CheckBitmapMessage(const Exception &error, const std::string &expected)
{
    if (error.Message() != expected)
        Fail("unexpected message \"" + Escaped(error.Message()) + "\"");
}

} // namespace fuzz
