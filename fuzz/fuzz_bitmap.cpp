// Loading any file as a BMP picture through the disk, as the program loads
// the marker bitmap: opening, reading and decoding (bitmap_check.h says what
// a load must give). fuzz_bitmap_memory runs the same reading from memory,
// many times faster. Needs no QGuiApplication.

#include "fuzz/bitmap_check.h"
#include "fuzz/scratch_folder.h"
#include "painting/bitmap_file_p.h"
#include "painting/bitmap_header_p.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/x.bmp";
    fuzz::WriteWholeFile(path, data, size);
    try {
        fuzz::CheckBitmapPicture(ReadBitmapFile(path), size);
    } catch (const EReadError &error) {
        fuzz::CheckBitmapMessage(error, kStreamReadError);
    } catch (const EInvalidGraphic &error) {
        fuzz::CheckBitmapMessage(error, kInvalidBitmap);
    } catch (const EFOpenError &error) {
        fuzz::CheckBitmapMessage(error, "Cannot open file " + path);
    }
    return 0;
}
