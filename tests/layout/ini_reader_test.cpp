// The reader on bytes in memory: lines far longer than its chunks, cut at
// every kind of place, and sources too long, or endless, to hold in memory.

#include "layout/ini_reader.h"

#include "largest_allocation.h"
#include "read_in_pieces.h"
#include "utf16_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

using layout::ini::FindValue;
using layout::ini::kMaxValueLength;
using layout_test::Describe;

// Gives an empty string for zero times. The reserve makes room for the final size at once, so long
// results are not copied as they grow.
std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One content and the value text expected from section PC. An expected std::nullopt means that the
// key is not found, which is not the same as an empty value.
struct LongLineCase {
    const char *what;
    std::string content;
    std::optional<std::string> expected;
    // Rows that leave it out look for Left; the last row of the table names a key of its own.
    std::string key = "Left";
};

// Longer than most of the chunk sizes tried, and than all that is seen of a
// value.
const std::string kLong(5000, 'x');
// 5000 characters, space and tab in turn. The mix shows in expected values, where a run of one
// kind of blank could hide a shifted cut.
const std::string kBlanks = Repeat(" \t", 2500);
// Fills the limit exactly, so a "b" put behind it is the first character that must not appear in
// the result.
const std::string kSeen(kMaxValueLength, 'a');
// Expected values start with std::string("..."): GCC 12 at -O3 warns falsely
// (-Wrestrict) on a literal put before a temporary string.

TEST(IniReader, LongLinesReadTheSameInChunksOfAnySize)
{
    // Blanks after a value can be dropped only once the line has ended: "5" and long blanks give
    // "5", but with a "6" behind them the blanks belong to the value and fill the seen part. An
    // opening quote is open in the same way: a far closing quote of its kind removes it, giving 5
    // and 2046 blanks, while the other kind leaves it in, giving the quote, 5 and 2045 blanks.
    // Likewise "[a=..." is a key line unless a "]" comes, which makes it a header and ends [PC].
    const LongLineCase cases[] = {
        {"a value longer than a chunk", "[PC]\r\nLeft=" + kLong + "\r\n", std::string(kMaxValueLength, 'x')},
        {"...without a line break", "[PC]\r\nLeft=" + kLong, std::string(kMaxValueLength, 'x')},
        {"...with long blanks after it", "[PC]\r\nLeft=" + kLong + kBlanks + "\r\n",
         std::string(kMaxValueLength, 'x')},
        {"a short value, then long blanks", "[PC]\r\nLeft=5" + kBlanks + "\r\nTop=1\r\n", "5"},
        {"long blanks, then a short value", "[PC]\r\nLeft=" + kBlanks + "5\r\n", "5"},
        {"blanks that fill the seen part", "[PC]\r\nLeft=5" + std::string(3000, ' ') + "6\r\n",
         std::string("5") + std::string(kMaxValueLength - 1, ' ')},
        {"a long quoted value", "[PC]\r\nLeft=\"" + kLong + "\"\r\n", std::string(kMaxValueLength, 'x')},
        {"...with long blanks around the quotes", "[PC]\r\nLeft=" + kBlanks + "\"5\"" + kBlanks, "5"},
        {"...whose closing quote is far away", "[PC]\r\nLeft=\"5" + kBlanks + "\"\r\n",
         std::string("5") + kBlanks.substr(0, kMaxValueLength - 1)},
        {"...closed by the other quote", "[PC]\r\nLeft=\"5" + kBlanks + "'\r\n",
         std::string("\"5") + kBlanks.substr(0, kMaxValueLength - 2)},
        {"...with text after the closing quote", "[PC]\r\nLeft=\"5\"" + kLong + "\r\n",
         std::string("\"5\"") + kLong.substr(0, kMaxValueLength - 3)},
        {"a quoted value of exactly the seen length",
         "[PC]\r\nLeft=\"" + kSeen + "\"\r\n", kSeen},
        {"...one longer", "[PC]\r\nLeft=\"" + kSeen + "b\"\r\n", kSeen},
        {"...one shorter", "[PC]\r\nLeft=\"" + kSeen.substr(1) + "\"\r\n", kSeen.substr(1)},
        {"an unquoted value one longer than seen", "[PC]\r\nLeft=" + kSeen + "b\r\n", kSeen},
        {"a long key before the one sought", "[PC]\r\n" + kLong + "=1\r\nLeft=2\r\n", "2"},
        {"a long key that starts like the one sought", "[PC]\r\nLeft" + kLong + "=1\r\nLeft=2\r\n", "2"},
        {"long blanks between key and =", "[PC]\r\nLeft" + kBlanks + "=3\r\n", "3"},
        {"long blanks before the key", "[PC]\r\n" + kBlanks + "Left=4\r\n", "4"},
        {"long blanks inside the key", "[PC]\r\nLe" + kBlanks + "ft=1\r\nLeft=5\r\n", "5"},
        {"a long header name", "[" + kLong + "]\r\nLeft=1\r\n[PC]\r\nLeft=6\r\n", "6"},
        {"long blanks inside the brackets", "[" + kBlanks + "PC" + kBlanks + "]\r\nLeft=7\r\n", "7"},
        {"a long header that starts like the one sought",
         "[PC" + kLong + "]\r\nLeft=1\r\n[PC]\r\nLeft=8\r\n", "8"},
        {"long text after the ]", "[PC]" + kLong + "\r\nLeft=9\r\n", "9"},
        {"a long line after [ without ]", "[PC]\r\n[" + kLong + "\r\nLeft=10\r\n", "10"},
        {"a long = line after [ without ]", "[PC]\r\n[a=" + kLong + "\r\nLeft=11\r\n", "11"},
        {"a long [ = ] line is a header", "[PC]\r\n[a=" + kLong + "]\r\nLeft=12\r\n", std::nullopt},
        {"a long comment", "[PC]\r\n;" + kLong + "\r\nLeft=13\r\n", "13"},
        {"a long comment that holds the key", "[PC]\r\n;" + kBlanks + "Left=1\r\nLeft=14\r\n", "14"},
        {"a long blank line", "[PC]\r\n" + kBlanks + "\r\nLeft=15\r\n", "15"},
        {"a long line without =", "[PC]\r\n" + kLong + "\r\nLeft=16\r\n", "16"},
        {"a long value of another key with quotes", "[PC]\r\nA=\"" + kLong + "\r\nLeft=17\r\n", "17"},
        {"lines of every length in a row", [] {
             // The lines grow from 4 characters (K0=) to 305 (K299=), so keys, "=" and line breaks
             // fall at ever different distances from the chunk edges.
             std::string lines = "[PC]\r\n";
             for (std::size_t length = 0; length < 300; ++length)
                 lines.append("K").append(std::to_string(length)).append("=").append(length, 'v').append("\n");
             return lines + "Left=18\r\n";
         }(), "18"},
        {"a key found after a long [ = line", "[PC]\r\n[a=" + kLong + "\r\n[b" + kLong + "=19\r\n",
         "19", "[b" + kLong},
    };
    // Size 1 cuts between any two bytes, also between CR and LF. The odd sizes end inside a
    // two-byte unit of the UTF-16 form, and 2046 to 2049 lie around the number of characters seen
    // of a value.
    const std::size_t chunkSizes[] = {1, 2, 3, 7, 64, 2046, 2047, 2048, 2049, 4096};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The expected text is the same for both encodings, so each case runs 20 times: two
        // encodings with ten chunk sizes.
        for (const bool utf16 : {false, true}) {
            const std::string content = utf16 ? layout_test::Utf16FileOfBytes(c.content) : c.content;
            for (const std::size_t chunk : chunkSizes) {
                // Made anew for each run, because reading uses a source up.
                layout::MemoryBytes source(content);
                const auto found = FindValue(source, "PC", c.key, chunk);
                EXPECT_EQ(found, c.expected) << (utf16 ? "UTF-16, " : "") << "chunks of " << chunk
                                             << ": found " << Describe(found) << ", expected "
                                             << Describe(c.expected);
            }
        }
    }
}

// Bytes made up as they are read, so that a source can be longer than memory
// or never end: `before`, then `filler` over and over (forever when `length`
// is not given), then `after`.
class MadeUpBytes final : public layout::ByteSource {
public:
    MadeUpBytes(std::string before, char filler, std::optional<std::uint64_t> length, std::string after)
        : before_(std::move(before)), after_(std::move(after)), filler_(filler), left_(length)
    {
    }

    // Serves one part per call, so it may return less than asked for while more is to come; only 0
    // means the end. With "[PC]" before and a capacity of 64, the first call gives 4 bytes and the
    // filler starts with the second.
    std::size_t Read(char *into, std::size_t capacity) override
    {
        if (!before_.empty())
            return Take(before_, into, capacity);
        // The test for a missing length must come first, since *left_ may not be read without one.
        // A length of 0 goes straight on to the last part.
        if (!left_ || *left_ > 0) {
            // The smaller of the two is taken in 64 bits, before the cast, so a length beyond
            // std::size_t is not cut to a wrong size. The result never exceeds the capacity.
            const std::size_t size =
                left_ ? static_cast<std::size_t>(std::min<std::uint64_t>(*left_, capacity)) : capacity;
            std::memset(into, filler_, size);
            if (left_)
                *left_ -= size;
            read_ += size;
            return size;
        }
        // Not reached by an endless source. Once after_ is used up, this returns 0 on every
        // further call.
        return Take(after_, into, capacity);
    }

    // Counts filler bytes only, without those of before_ and after_, so a test can compare it with
    // the length it asked for.
    std::uint64_t FillerRead() const noexcept { return read_; }

private:
    // Removes what it hands out, which is how Read knows that a part is finished. From "abcde"
    // with a capacity of 2 it gives "ab" and leaves "cde"; from an empty string it gives 0.
    static std::size_t Take(std::string &from, char *into, std::size_t capacity)
    {
        const std::size_t size = std::min(capacity, from.size());
        std::memcpy(into, from.data(), size);
        from.erase(0, size);
        return size;
    }

    std::string before_;
    std::string after_;
    char filler_;
    // Filler bytes still to come. Without a value they never run out.
    std::optional<std::uint64_t> left_;
    std::uint64_t read_ = 0;
};

// 67,108,864 bytes. The number must stay even, for the UTF-16 case needs two filler bytes for each
// unit and would otherwise shift the line break that follows.
constexpr std::uint64_t kLongLine = 64u << 20;
// The chunk and a few small copies, with room to spare; a line held whole
// would take all of kLongLine.
constexpr std::size_t kBoundedMemory = 256u << 10;

TEST(IniReader, AVeryLongLineTakesTheMemoryOfAChunk)
{
    struct Case {
        const char *what;
        std::string before;
        char filler;
        std::string after;
        std::optional<std::string> expected;
    };
    // The two-byte case drops the mark from its last part, because that part continues the file
    // and does not start one. Its limit counts units and not bytes, so the expected value is
    // kMaxValueLength characters of three bytes each.
    const Case cases[] = {
        {"a long value", "[PC]\r\nLeft=", '7', "\r\n", std::string(kMaxValueLength, '7')},
        {"a short value and long blanks", "[PC]\r\nLeft=\"5\"", ' ', "\r\n", "5"},
        {"a long quoted value", "[PC]\r\nLeft=\"", '5', "\"", std::string(kMaxValueLength, '5')},
        {"a long line before the key", "[PC]\r\nJunk=", 'j', "\r\nLeft=3\r\n", "3"},
        {"a long header", "[", 'P', "]\r\n[PC]\r\nLeft=4", "4"},
        // Every two filler bytes are the unit U+3131, three bytes in UTF-8.
        {"a long value in UTF-16", layout_test::Utf16FileOfBytes("[PC]\r\nLeft="), '\x31',
         layout_test::Utf16FileOfBytes("\r\n").substr(2), Repeat("\xE3\x84\xB1", kMaxValueLength)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MadeUpBytes source(c.before, c.filler, kLongLine, c.after);
        // Made after the source and the expected strings, so that only allocations from the search
        // on are measured.
        const layout_test::LargestAllocation largest;
        const auto found = FindValue(source, "PC", "Left");
        EXPECT_EQ(found, c.expected) << "found " << Describe(found);
        EXPECT_LE(largest.Bytes(), kBoundedMemory);
        // Without this the memory limit would prove little: a search that gave up early would stay
        // below it too.
        EXPECT_EQ(source.FillerRead(), kLongLine) << "the whole line was read";
    }
}

TEST(IniReader, StopsReadingOnceTheAnswerIsKnown)
{
    // Endless sources: a read that went on to their end would never return.
    MadeUpBytes afterTheKey("[PC]\r\nLeft=5\r\n", 'x', std::nullopt, "");
    // The line break after the 5 completes the value, so nothing of the endless line behind it is
    // needed. A mistake in this test shows as a hang and not as a failed check.
    EXPECT_EQ(FindValue(afterTheKey, "PC", "Left"), "5");
    MadeUpBytes afterTheSection("[PC]\r\nTop=1\r\n[Other]\r\n", '\n', std::nullopt, "");
    // The header [Other] ends the section, which settles that Left is missing.
    EXPECT_EQ(FindValue(afterTheSection, "PC", "Left"), std::nullopt);
    MadeUpBytes afterASecondSection("[PC]\r\n[pc]\r\nLeft=1\r\n", '=', std::nullopt, "");
    // A second header of the same name also ends the first section and is not searched itself, so
    // the Left=1 below it is not found.
    EXPECT_EQ(FindValue(afterASecondSection, "pc", "Left"), std::nullopt);
}

} // namespace
