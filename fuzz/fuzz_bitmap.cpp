// Loading any file as a BMP picture. A load either fails with one of its
// documented errors and messages, or gives a picture within the size limit
// whose every pixel can be read and, for an indexed picture, names an entry of
// its colour table. Reading every pixel byte lets AddressSanitizer see a
// picture buffer shorter than its size claims; a pixel left unset it cannot
// see (that would take MemorySanitizer and a Qt built with it). Needs no
// QGuiApplication.

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "vcl/bitmap_file.h"
#include "vcl/bitmap_header.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using fuzz::Fail;

// The bytes that hold the pixels of each row, row padding left out.
std::uint64_t SumOfPixelBytes(const QImage &image)
{
    const auto rowBytes =
        (static_cast<qsizetype>(image.width()) * image.depth() + 7) / 8;
    std::uint64_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (qsizetype x = 0; x < rowBytes; ++x)
            sum += row[x];
    }
    return sum;
}

void CheckPicture(const QImage &image, std::size_t fileSize)
{
    if (fileSize == 0) {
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

void CheckMessage(const Exception &error, const char *expected)
{
    if (error.Message() != expected)
        Fail("unexpected message \"" + error.Message() + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/x.bmp";
    fuzz::WriteWholeFile(path, data, size);
    try {
        CheckPicture(ReadBitmapFile(path), size);
    } catch (const EReadError &error) {
        CheckMessage(error, kStreamReadError);
    } catch (const EInvalidGraphic &error) {
        CheckMessage(error, kInvalidBitmap);
    } catch (const EFOpenError &error) {
        CheckMessage(error, ("Cannot open file " + path).c_str());
    }
    return 0;
}
