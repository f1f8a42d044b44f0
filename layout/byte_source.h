#pragma once
// Where a reader takes the bytes of a file from, a piece at a time: the file
// itself (file_bytes.h), or bytes already in memory, which is how the tests
// and the fuzz targets feed the very code that reads the file.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

namespace layout {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies the next bytes, at most `capacity` of them, to `into` and says
    // how many; 0 only at the end (or after an error, which ends the bytes).
    virtual std::size_t Read(char *into, std::size_t capacity) = 0;
};

// Bytes in memory, handed out in pieces of at most `largestPiece` bytes, so
// that a test can make pieces end at every place it wants to try.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes,
                         std::size_t largestPiece = std::numeric_limits<std::size_t>::max()) noexcept
        : rest_(bytes), largestPiece_(std::max<std::size_t>(largestPiece, 1))
    {
    }

    std::size_t Read(char *into, std::size_t capacity) noexcept override
    {
        const std::size_t size = std::min(std::min(capacity, largestPiece_), rest_.size());
        if (size > 0)
            std::memcpy(into, rest_.data(), size);
        rest_.remove_prefix(size);
        return size;
    }

private:
    std::string_view rest_;
    std::size_t largestPiece_;
};

} // namespace layout
