/*
 * Checks what an integer read gives for a file's content: missing files, blanks and quotes,
 * sections and keys, line endings, the length limit, junk bytes and things that are not regular
 * files. Tables of cases go through ExpectReads to ReadFrom, which reads the content once from
 * disk, once from memory and again in pieces, and requires the readings to agree before its caller
 * compares the number with the expected one. Tests about the file itself, its memory use or its
 * absence use IniFile directly. A read that finds no usable number shows as kDefault, so a case
 * expecting kDefault covers both a missing key and a bad value.
 */
#include "layout/ini_file.h"

#include "integer_texts.h"
#include "largest_allocation.h"
#include "read_in_pieces.h"
#include "temp_folder.h"
#include "utf16_files.h"

#include "layout/integer_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using layout::IniFile;
using layout_test::TempFolder;
using layout_test::WriteBytes;

// Not a value any case stores, so that "not found" shows.
constexpr std::int32_t kDefault = -99;

struct ReadCase {
    const char *what;
    // A std::string and not a C string, since some cases hold NUL bytes in the middle.
    std::string content;
    std::int32_t expected;
};

class IniRead : public ::testing::Test {
protected:
    // Reads `content` from a file, and checks on the way that the reader
    // finds the same in the same bytes read from memory in pieces of every
    // size that matters, and, unless the content starts with a UTF-8 mark, in
    // the same characters stored as UTF-16.
    std::int32_t ReadFrom(const std::string &content, std::string_view section = "PC",
                          std::string_view key = "Left")
    {
        // The file read comes first because its number is what the other readings are measured
        // against and what the caller gets.
        const std::int32_t fromFile = ReadFileOf(content, section, key);
        const auto text = layout_test::FindValueAtOnce(content, section, key);
        // A key that is not found becomes an empty text here, which is no integer, so it ends in
        // kDefault just as it does in the file read.
        EXPECT_EQ(fromFile, layout::ParseInteger(text.value_or("")).value_or(kDefault))
            << "the file read and the read from memory differ; from memory: "
            << layout_test::Describe(text);
        // Compares the text itself and not the parsed number, so two different bad values, which
        // would both end as kDefault, still show as a difference.
        layout_test::ExpectSameValueInPieces(content, section, key, text);
        // Content with a UTF-8 mark is left out because behind the UTF-16 mark it would be
        // ordinary text before the "[", and the first header would no longer be one.
        if (!content.starts_with("\xEF\xBB\xBF")) {
            SCOPED_TRACE("as UTF-16");
            const std::string utf16 = layout_test::Utf16FileOfBytes(content);
            EXPECT_EQ(ReadFileOf(utf16, section, key), fromFile);
            layout_test::ExpectSameValueInPieces(utf16, section, key, text);
        }
        return fromFile;
    }

    // Each call replaces plan.ini and opens it anew, so no case sees the content of the one
    // before.
    std::int32_t ReadFileOf(const std::string &content, std::string_view section, std::string_view key)
    {
        WriteBytes(path_, content);
        return IniFile(path_).ReadInteger(section, key, kDefault);
    }

    void ExpectReads(const std::vector<ReadCase> &cases)
    {
        for (const auto &c : cases) {
            // Names the case in every failure below it, including those raised deep inside
            // ReadFrom. The checks do not stop the loop, so one bad row does not hide the next.
            SCOPED_TRACE(c.what);
            EXPECT_EQ(ReadFrom(c.content), c.expected);
        }
    }

    // Must stay declared before path_, whose initializer uses it. Members are built in the order
    // of declaration.
    TempFolder folder_;
    std::string path_ = folder_ / "plan.ini";
};

TEST_F(IniRead, MissingFileGivesTheDefault)
{
    // Every read here passes a different default, so a result that was fixed, or left over from an
    // earlier read, could not pass them all. The missing folder and the empty file name must
    // behave like a missing file, without an error reaching the caller.
    IniFile file(folder_ / "missing.ini");
    EXPECT_EQ(file.ReadInteger("PC", "Left", 0), 0);
    EXPECT_EQ(file.ReadInteger("PC", "Left", 5), 5);
    EXPECT_EQ(IniFile(folder_ / "no-folder/plan.ini").ReadInteger("PC", "Left", 7), 7);
    EXPECT_EQ(IniFile("").ReadInteger("PC", "Left", 8), 8);
}

TEST_F(IniRead, OpeningTouchesNothing)
{
    // The file was never written, so this covers both the constructor and a read that finds
    // nothing: neither may create it.
    IniFile file(path_);
    EXPECT_EQ(file.FileName(), path_);
    EXPECT_EQ(file.ReadInteger("PC", "Left", 1), 1);
    EXPECT_FALSE(layout_test::Exists(path_));
}

// Whether a value line carries `text` as it is, here and in the same file
// in UTF-16 (which ReadFrom compares byte for byte): a value is trimmed of
// blanks and unquoted before it is read, a line break ends it, and only
// ASCII stays the same bytes in UTF-16.
bool CarriedAsItIs(const std::string &text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The cast matters where char is signed: the byte 0xE9 would be -23 there and pass for ASCII.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    // The NUL is added to a std::string because a plain literal would end at it and never search
    // for it. The check for empty text comes before front() and back(), which need at least one
    // character.
    return text.find_first_of("\r\n\"'"s + '\0') == std::string::npos
        && std::all_of(text.begin(), text.end(), ascii)
        && (text.empty() || (!blank(text.front()) && !blank(text.back())));
}

TEST_F(IniRead, ValueTextsByTheIntegerSyntax)
{
    for (const IntegerText &c : IntegerTexts()) {
        if (!CarriedAsItIs(c.text))
            continue;
        SCOPED_TRACE("value " + c.text);
        // A text without a value in the table is no integer, and the read must then give kDefault.
        EXPECT_EQ(ReadFrom("[PC]\r\nLeft=" + c.text + "\r\n"), c.value.value_or(kDefault));
    }
}

TEST_F(IniRead, BlanksAndQuotesAroundTheValue)
{
    // The order is trim, then drop one matching pair of quotes, then parse. So ="  17" leaves two
    // leading spaces, which the integer syntax accepts, while " 17 " in quotes keeps a trailing
    // blank, which it does not. Doubled quotes lose one pair and leave "17" with its quotes, again
    // no integer. Nothing after the number is skipped, so "5 ; five" is bad as a whole.
    ExpectReads({
        {"blanks around the value", "[PC]\r\nLeft=   42   \r\n", 42},
        {"tabs around the value", "[PC]\r\nLeft=\t42\t\r\n", 42},
        {"blanks around key and =", "[PC]\r\nLeft = 5\r\n", 5},
        {"blanks before the key", "[PC]\r\n \t Left\t=\t5\r\n", 5},
        {"double quotes", "[PC]\r\nLeft=\"17\"\r\n", 17},
        {"single quotes", "[PC]\r\nLeft='17'\r\n", 17},
        {"trimmed, then unquoted", "[PC]\r\nLeft=  \"17\"  \r\n", 17},
        {"spaces inside quotes lead the number", "[PC]\r\nLeft=\"  17\"\r\n", 17},
        {"a blank inside quotes after the number", "[PC]\r\nLeft=\" 17 \"\r\n", kDefault},
        {"only one pair of quotes goes", "[PC]\r\nLeft=\"\"17\"\"\r\n", kDefault},
        {"opening quote only", "[PC]\r\nLeft=\"17\r\n", kDefault},
        {"closing quote only", "[PC]\r\nLeft=17\"\r\n", kDefault},
        {"mismatched quotes", "[PC]\r\nLeft=\"17'\r\n", kDefault},
        {"a lone quote", "[PC]\r\nLeft=\"\r\n", kDefault},
        {"empty quotes", "[PC]\r\nLeft=\"\"\r\n", kDefault},
        {"empty value", "[PC]\r\nLeft=\r\n", kDefault},
        {"no comment after a value", "[PC]\r\nLeft=5 ; five\r\n", kDefault},
        {"a second =", "[PC]\r\nLeft==5\r\n", kDefault},
    });
}

TEST_F(IniRead, SectionsKeysAndComments)
{
    // A line is a header only if it has a closing bracket: in the "[PC" case Left still belongs to
    // [Other] and is not found. The search settles on the first section of the name and the first
    // key in it, and does not go on when that key is absent or its value is bad.
    ExpectReads({
        {"names ignore case", "[pc]\r\nleft=7\r\n", 7},
        {"names ignore case, other mix", "[Pc]\r\nLEFT=7\r\n", 7},
        {"blanks inside the brackets", "[ PC ]\r\nLeft=7\r\n", 7},
        {"tabs inside the brackets", "\t[\tPC\t]\t\r\nLeft=7\r\n", 7},
        {"text after the header is ignored", "[PC] ; the room\r\nLeft=7\r\n", 7},
        {"the name ends at the first ]", "[PC]]\r\nLeft=7\r\n", 7},
        {"no ] is no header", "[Other]\r\n[PC\r\nLeft=7\r\n", kDefault},
        {"another section", "[PC2]\r\nLeft=7\r\n", kDefault},
        {"a key before any header", "Left=7\r\n[PC]\r\nTop=1\r\n", kDefault},
        {"a comment line", "[PC]\r\n;Left=1\r\n", kDefault},
        {"an indented comment line", "[PC]\r\n  ; Left=1\r\n", kDefault},
        {"a comment before the key", "[PC]\r\n;Left=1\r\nLeft=2\r\n", 2},
        {"the first key wins", "[PC]\r\nLeft=1\r\nLeft=2\r\n", 1},
        {"the first key wins even when bad", "[PC]\r\nLeft=bad\r\nLeft=2\r\n", kDefault},
        {"only the first section is searched", "[PC]\r\nTop=1\r\n[Other]\r\n[PC]\r\nLeft=2\r\n", kDefault},
        {"a later section of the name", "[Other]\r\nLeft=1\r\n[PC]\r\nLeft=2\r\n", 2},
        {"a key ends at its section", "[PC]\r\nTop=1\r\n[Other]\r\nLeft=2\r\n", kDefault},
        {"a line without = is no key", "[PC]\r\nLeft\r\nLeft=4\r\n", 4},
        {"blank lines", "\r\n\r\n[PC]\r\n\r\n  \r\n\t\r\nLeft=6\r\n\r\n", 6},
        {"only ASCII letters fold", "[P\xC3\x84]\r\nLeft=1\r\n[p\xC3\xA4]\r\nLeft=2\r\n", kDefault},
    });
    // Blanks within a name are part of it, and a name must match whole: "My" does not find "My
    // Key".
    EXPECT_EQ(ReadFrom("[PC]\r\nMy Key = 5\r\n", "PC", "My Key"), 5);
    EXPECT_EQ(ReadFrom("[PC]\r\nMy Key = 5\r\n", "PC", "My"), kDefault);
    EXPECT_EQ(ReadFrom("[Room Plan]\r\nLeft=3\r\n", "room plan", "LEFT"), 3);
    EXPECT_EQ(ReadFrom("[PC]\r\nLeft=1\r\nTop=2\r\n", "PC", "Top"), 2);
}

TEST_F(IniRead, LineEndingsAndByteOrderMark)
{
    // In the LF CR case the LF ends the line and the CR then ends an empty one, so both orders
    // work. A mark is skipped only as the first three bytes. Later in the file, or cut to two
    // bytes, it is text in front of the "[", so the line is no header and Left has no section.
    ExpectReads({
        {"CR LF", "[PC]\r\nTop=1\r\nLeft=2\r\n", 2},
        {"LF only", "[PC]\nTop=1\nLeft=2\n", 2},
        {"CR only", "[PC]\rTop=1\rLeft=2\r", 2},
        {"mixed", "[PC]\rTop=1\nLeft=2\r\n", 2},
        {"no final line break", "[PC]\r\nLeft=2", 2},
        {"LF CR", "[PC]\n\rLeft=2\n\r", 2},
        {"byte order mark", "\xEF\xBB\xBF[PC]\r\nLeft=8\r\n", 8},
        {"byte order mark before a blank line", "\xEF\xBB\xBF\r\n[PC]\r\nLeft=8\r\n", 8},
        {"a mark counts only at the start", "\r\n\xEF\xBB\xBF[PC]\r\nLeft=8\r\n", kDefault},
        {"half a mark", "\xEF\xBB[PC]\r\nLeft=8\r\n", kDefault},
        {"only a mark", "\xEF\xBB\xBF", kDefault},
        {"empty file", "", kDefault},
    });
}

TEST_F(IniRead, SeesTheFirst2047CharactersOfAValue)
{
    const std::string zeros2046(2046, '0');
    const std::string spaces2046(2046, ' ');
    // With 2046 zeros, the 5 is character 2047 and still counts; one more zero makes it character
    // 2048, and the 2047 zeros seen give 0. Outer blanks and the quotes are removed before
    // counting, but blanks inside quotes are counted: 2047 of them leave no digit to read, hence
    // the default.
    ExpectReads({
        {"2047 characters are all seen", "[PC]\r\nLeft=" + zeros2046 + "5\r\n", 5},
        {"the 2048th is cut off", "[PC]\r\nLeft=" + zeros2046 + "05\r\n", 0},
        {"blanks around do not count", "[PC]\r\nLeft=   " + zeros2046 + "5 \t \r\n", 5},
        {"quotes do not count", "[PC]\r\nLeft=\"" + zeros2046 + "5\"\r\n", 5},
        {"spaces inside quotes count", "[PC]\r\nLeft=\"" + spaces2046 + "5\"\r\n", 5},
        {"...and can push the digits out", "[PC]\r\nLeft=\"" + spaces2046 + " 5\"\r\n", kDefault},
        {"the cut hides trailing junk", "[PC]\r\nLeft=" + zeros2046 + "5junk\r\n", 5},
        {"a value of megabytes", "[PC]\r\nLeft=" + std::string(3 << 20, '0') + "7\r\n", 0},
    });
}

TEST_F(IniRead, SurvivesBinaryJunkAndHugeLines)
{
    // Holds letters and a NUL at every 251st byte, but no line break, "=", bracket or quote, so
    // each case decides by itself what kind of line the 4 MiB become.
    std::string junk;
    for (std::uint32_t i = 0; i < (4u << 20); ++i)
        junk += static_cast<char>(i % 251 == 0 ? '\0' : 'a' + i % 26);
    // The s suffix on the later rows keeps the whole literal; without it the content would end at
    // its first NUL.
    ExpectReads({
        {"a megabyte line without =", "[PC]\r\n" + junk + "\r\nLeft=9\r\n", 9},
        {"a megabyte value of another key", "[PC]\r\nJunk=" + junk + "\nLeft=9\n", 9},
        {"a megabyte key", "[PC]\r\n" + junk + "=1\nLeft=9\n", 9},
        {"a megabyte header", "[" + junk + "]\r\nLeft=1\r\n[PC]\r\nLeft=9\r\n", 9},
        {"NUL bytes between lines", "[PC]\r\n\0\0\0\r\nLeft=9\r\n"s, 9},
        {"a NUL after the header", "[PC]\0\r\nLeft=9\r\n"s, 9},
        {"a NUL in the value", "[PC]\r\nLeft=9\0\r\n"s, kDefault},
        {"a NUL in the section name", "[P\0C]\r\nLeft=9\r\n"s, kDefault},
        {"a NUL in the key", "[PC]\r\nLe\0ft=9\r\n"s, kDefault},
    });

    std::string binary;
    // The product wraps at 32 bits and its top byte is kept, which gives scattered bytes that are
    // the same on every run: 0x00, 0x9E, 0x3C and so on.
    for (std::uint32_t i = 0; i < (1u << 16); ++i)
        binary += static_cast<char>((i * 2654435761u) >> 24);
    // The line break after the first block ends its last line, so that [PC] starts a line of its
    // own. The second block follows the answer and must not change it.
    EXPECT_EQ(ReadFrom(binary + "\n[PC]\nLeft=9\n" + binary, "PC", "Left"), 9);
}

TEST_F(IniRead, ALongLineTakesNoMoreMemoryThanAShortOne)
{
    // One value line of 32 MiB, like the one that made start-up hold all of
    // it; the read needs its buffer and a few small copies.
    WriteBytes(path_, "[PC]\r\nLeft=" + std::string(32u << 20, '0') + "7 \r\nTop=\"5\"\r\n");
    // Made after the file is written, so the 32 MiB string that built the content is not part of
    // what is measured.
    const layout_test::LargestAllocation largest;
    IniFile file(path_);
    EXPECT_EQ(file.ReadInteger("PC", "Left", kDefault), 0) << "the first 2047 zeros";
    // Top stands behind the long line, so this read has to pass over all of it under the same
    // limit.
    EXPECT_EQ(file.ReadInteger("PC", "Top", kDefault), 5);
    // The limit is 262,144 bytes, 1/128 of the line.
    EXPECT_LE(largest.Bytes(), 256u << 10);
}

TEST_F(IniRead, WhatIsNotAFileGivesTheDefault)
{
    // On Linux a folder can be opened for reading, and only the read itself then fails, so a
    // successful open is not enough to go by.
    EXPECT_EQ(IniFile(folder_.Path()).ReadInteger("PC", "Left", 3), 3);
    const std::string fifo = folder_ / "fifo.ini";
    // An assertion, since a pipe that was not created would give the default too, and the next
    // check would pass without testing anything.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe that nobody writes to must neither block the read nor be read.
    EXPECT_EQ(IniFile(fifo).ReadInteger("PC", "Left", 3), 3);
    // Nor may a device that never ends, behind a link in the file's place.
    ASSERT_EQ(::symlink("/dev/zero", path_.c_str()), 0);
    // The device hands out NUL bytes without end and so never a line break. A read that took it
    // for a file would hang here.
    EXPECT_EQ(IniFile(path_).ReadInteger("PC", "Left", 3), 3);
}

} // namespace
