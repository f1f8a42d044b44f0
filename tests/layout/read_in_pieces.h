#pragma once
// Reading the same bytes from memory in every way that puts a chunk or piece
// boundary somewhere else, to show that where the reader's chunks end never
// changes what it reads.

#include "layout/byte_source.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace layout_test {

// The bytes in two pieces: those before `splitAt`, then the rest (each cut
// further only by the reader's capacity).
class SplitBytes final : public layout::ByteSource {
public:
    SplitBytes(std::string_view bytes, std::size_t splitAt) noexcept;
    std::size_t Read(char *into, std::size_t capacity) noexcept override;

private:
    std::string_view first_;
    std::string_view second_;
};

// What the reader finds in `content` when it gets all of it at once.
std::optional<std::string> FindValueAtOnce(std::string_view content, std::string_view section,
                                           std::string_view key);

// Reads `content` in chunks of 1, 2, 3, 4, 5 and 7 bytes, and, when it is
// short, split once at every byte; fails the current test, naming the way of
// reading, at the first read that finds something other than `expected`.
// A long content is read in chunks of 4093 and 65536 bytes only.
void ExpectSameValueInPieces(std::string_view content, std::string_view section,
                             std::string_view key, const std::optional<std::string> &expected);

// What the tests print for a value found or not.
std::string Describe(const std::optional<std::string> &value);

} // namespace layout_test
