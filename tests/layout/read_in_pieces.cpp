/*
 * Helpers that check whether FindValue gives the same answer however its input is cut up.
 * FindValueAtOnce reads the content as one chunk, and ExpectSameValueInPieces repeats the search
 * with small chunks and with splits at every position, comparing each answer with the expected
 * one.
 */
#include "read_in_pieces.h"

#include "layout/ini_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace layout_test {

namespace {

constexpr std::size_t kSplitAtEveryByteUpTo = 400;
constexpr std::size_t kShortContent = 64 * 1024;

} // namespace

// substr throws when its start lies past the end, which would terminate the program in this
// noexcept constructor; min turns such a split into an empty second piece.
SplitBytes::SplitBytes(std::string_view bytes, std::size_t splitAt) noexcept
    : first_(bytes.substr(0, splitAt)), second_(bytes.substr(std::min(splitAt, bytes.size())))
{
}

std::size_t SplitBytes::Read(char *into, std::size_t capacity) noexcept
{
    // A read never crosses the split: it ends with the first piece even if capacity is left, and
    // the next one starts on the second. Zero comes back once both are used up.
    std::string_view &piece = first_.empty() ? second_ : first_;
    const std::size_t size = std::min(capacity, piece.size());
    if (size > 0)
        std::memcpy(into, piece.data(), size);
    piece.remove_prefix(size);
    return size;
}

std::optional<std::string> FindValueAtOnce(std::string_view content, std::string_view section,
                                           std::string_view key)
{
    layout::MemoryBytes source(content);
    // Empty content would otherwise ask for chunks of 0 bytes.
    return layout::ini::FindValue(source, section, key, std::max<std::size_t>(content.size(), 1));
}

std::string Describe(const std::optional<std::string> &value)
{
    if (!value)
        return "nothing";
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string text(1, '"');
    if (value->size() > 60) {
        text.append(*value, 0, 60);
        text.append("...\" (").append(std::to_string(value->size())).append(" bytes)");
        return text;
    }
    text.append(*value).push_back('"');
    return text;
}

void ExpectSameValueInPieces(std::string_view content, std::string_view section,
                             std::string_view key, const std::optional<std::string> &expected)
{
    // Chunks of a few bytes would make long content slow, so above 64 KiB only two large sizes are
    // tried.
    const bool isShort = content.size() <= kShortContent;
    const std::size_t shortChunks[] = {1, 2, 3, 4, 5, 7};
    const std::size_t longChunks[] = {4093, 65536};
    for (const std::size_t chunk : isShort ? std::span<const std::size_t>(shortChunks)
                                           : std::span<const std::size_t>(longChunks)) {
        // Reading uses a source up, so each search gets a new one.
        layout::MemoryBytes source(content);
        const auto found = layout::ini::FindValue(source, section, key, chunk);
        if (found != expected) {
            ADD_FAILURE() << "in chunks of " << chunk << " bytes the read finds " << Describe(found)
                          << ", at once " << Describe(expected);
            return;
        }
    }
    if (content.size() > kSplitAtEveryByteUpTo)
        return;
    // Both ends are included, so one piece is empty in the first and last round; 400 bytes give
    // 401 searches.
    for (std::size_t split = 0; split <= content.size(); ++split) {
        SplitBytes source(content, split);
        const auto found = layout::ini::FindValue(source, section, key);
        if (found != expected) {
            ADD_FAILURE() << "split after byte " << split << " the read finds " << Describe(found)
                          << ", at once " << Describe(expected);
            return;
        }
    }
}

} // namespace layout_test
