// Layout files kept in UTF-16LE (they start with FF FE): read as UTF-16 by
// the same rules as byte files, and written back in UTF-16LE with every code
// unit but those of the written line kept. Every other file stays bytes.

#include "layout/ini_file.h"

#include "temp_folder.h"
#include "utf16_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;
using layout::IniFile;
using layout_test::ReadBytes;
using layout_test::TempFolder;
using layout_test::Utf16BigEndianFile;
using layout_test::Utf16File;
using layout_test::WriteBytes;

// No case here stores this value, so it can only mean that nothing usable was found.
constexpr std::int32_t kDefault = -99;

class IniUtf16 : public ::testing::Test {
protected:
    // Takes the file's bytes as they are, mark included, while the section and key are given in
    // UTF-8 whatever the file's encoding.
    std::int32_t Read(const std::string &bytes, std::string_view section, std::string_view key)
    {
        WriteBytes(path_, bytes);
        return IniFile(path_).ReadInteger(section, key, kDefault);
    }

    // Declared before path_, which is built from it.
    TempFolder folder_;
    std::string path_ = folder_ / "plan.ini";
};

TEST_F(IniUtf16, ReadsValuesByTheSameRules)
{
    // The file holds raw bytes, and the names are UTF-8 as a caller would pass them, so every row
    // also tests the comparison between the two encodings.
    struct Case {
        const char *what;
        std::string file;
        const char *section;
        const char *key;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"as Save leaves it", Utf16File(u"[PC]\r\nLeft=120\r\nTop=-15\r\n"), "PC", "Top", -15},
        {"blanks, quotes and case", Utf16File(u"[ pc ]\r\n  LEFT = \"  17\"  \r\n"), "PC", "Left", 17},
        {"after lines in other scripts",
         Utf16File(u"; Raumplan f\u00FCr R\u00E4ume\r\n[\u96FB\u8166]\r\nX=\U0001F5A5\r\n[PC]\r\nLeft=8\r\n"),
         "PC", "Left", 8},
        {"a section named in another script", Utf16File(u"[\u96FB\u8166]\r\nLeft=9\r\n"),
         "\xE9\x9B\xBB\xE8\x85\xA6", "Left", 9},
        {"a key beyond the basic plane", Utf16File(u"[PC]\r\n\U0001F5A5=10\r\n"), "PC",
         "\xF0\x9F\x96\xA5", 10},
        {"only ASCII letters fold", Utf16File(u"[PC]\r\nGR\u00D6SSE=11\r\n"), "PC", "GR\xC3\xB6SSE",
         kDefault},
        {"a wide digit is no digit", Utf16File(u"[PC]\r\nLeft=1\uFF12\r\n"), "PC", "Left", kDefault},
        {"LF only, CR only", Utf16File(u"[PC]\nTop=1\rLeft=12"), "PC", "Left", 12},
        {"units with a CR or LF byte break no line",
         Utf16File(u"[PC]\r\nA=\u0D0A\u0A0D\r\nLeft=13\u0A0D\r\n"), "PC", "A", kDefault},
        {"...nor end a value", Utf16File(u"[PC]\r\nA=\u0D0A\u0A0D\r\nLeft=13\r\n"), "PC", "Left", 13},
        {"2047 units of a value are seen",
         Utf16File(u"[PC]\r\nLeft=" + std::u16string(2046, u'0') + u"5\r\n"), "PC", "Left", 5},
        {"...and no more", Utf16File(u"[PC]\r\nLeft=" + std::u16string(2046, u'0') + u"05\r\n"), "PC",
         "Left", 0},
        {"an odd last byte belongs to no line", Utf16File(u"[PC]\r\nLeft=1", "7"), "PC", "Left", 1},
        {"only the mark", Utf16File(u""), "PC", "Left", kDefault},
        {"the mark and one byte", Utf16File(u"", "["), "PC", "Left", kDefault},
        {"a lone surrogate is an ordinary unit", Utf16File(u"[PC]\r\nX=\xD800\r\n\xDC00=1\r\nLeft=14\r\n"),
         "PC", "Left", 14},
        {"...that no UTF-8 name matches", Utf16File(u"[P\xD800]\r\nLeft=15\r\n"), "P\xEF\xBF\xBD", "Left",
         kDefault},
        {"...not even its own bytes", Utf16File(u"[P\xD800]\r\nLeft=15\r\n"), "P\xED\xA0\x80", "Left",
         kDefault},
        {"a name that is not UTF-8 matches nothing", Utf16File(u"[\u00FF]\r\nLeft=16\r\n"), "\xFF", "Left",
         kDefault},
        {"big-endian UTF-16 is read as bytes", Utf16BigEndianFile(u"[PC]\r\nLeft=17\r\n"), "PC", "Left",
         kDefault},
        {"a UTF-8 mark after the UTF-16 one is text", Utf16File(u"\uFEFF[PC]\r\nLeft=18\r\n"), "PC", "Left",
         kDefault},
    };
    for (const auto &c : cases) {
        // Names the row in the failure, as the numbers alone would not tell the cases apart.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file, c.section, c.key), c.expected);
    }
    // In a byte file the same names are bytes.
    EXPECT_EQ(Read("[\xFF]\r\nLeft=16\r\n", "\xFF", "Left"), 16);
}

// Both before and after are complete files. Comparing them whole is what shows that nothing
// outside the written line has changed.
struct WriteCase {
    const char *what;
    std::string before;
    const char *section;
    const char *key;
    std::int32_t value;
    std::string after;
};

TEST_F(IniUtf16, WritesItsLineInUtf16AndKeepsEveryOtherUnit)
{
    // A replaced line keeps the spelling of its key, but loses its blanks and quotes and ends in
    // CR LF: "  LEFT = '1' " becomes LEFT=2, even among lines that end in CR alone. A new key goes
    // to the end of its section, and a new section to the end of the file, after a line break if
    // the last line has none. An odd last byte stays behind all of that, and even 0x0A there is no
    // line break. The big-endian file ends in the byte 0A, so the byte lines can follow at once.
    const WriteCase cases[] = {
        {"only the mark", Utf16File(u""), "PC", "Left", 0, Utf16File(u"[PC]\r\nLeft=0\r\n")},
        {"replaced in its line", Utf16File(u"[PC]\r\nLeft=1\r\nTop=2\r\n"), "PC", "Left", -150,
         Utf16File(u"[PC]\r\nLeft=-150\r\nTop=2\r\n")},
        {"the line keeps its own spelling", Utf16File(u"[pc]\r\n  LEFT = '1' \n"), "PC", "Left", 2,
         Utf16File(u"[pc]\r\nLEFT=2\r\n")},
        {"a new key before another section in another script",
         Utf16File(u"[PC]\r\nLeft=1\r\n[R\u00E4ume]\r\nName=\u96FB\u8166 \U0001F5A5\r\n"), "PC", "Top", 5,
         Utf16File(u"[PC]\r\nLeft=1\r\nTop=5\r\n[R\u00E4ume]\r\nName=\u96FB\u8166 \U0001F5A5\r\n")},
        {"a new section after a last line without a break", Utf16File(u"[Other]\r\nX=\u00FC"), "PC", "Left",
         5, Utf16File(u"[Other]\r\nX=\u00FC\r\n[PC]\r\nLeft=5\r\n")},
        {"lone surrogates elsewhere stay", Utf16File(u"[A]\r\nX=\xD800\r\n\xDC00\r\n[PC]\r\nLeft=1\r\n"),
         "PC", "Left", 2, Utf16File(u"[A]\r\nX=\xD800\r\n\xDC00\r\n[PC]\r\nLeft=2\r\n")},
        {"an odd last byte stays last", Utf16File(u"[PC]\r\nLeft=1", "\x42"), "PC", "Top", 2,
         Utf16File(u"[PC]\r\nLeft=1\r\nTop=2\r\n", "\x42")},
        {"...also when its line is replaced", Utf16File(u"[PC]\r\nLeft=1\r\n", "\x0A"), "PC", "Left", 7,
         Utf16File(u"[PC]\r\nLeft=7\r\n", "\x0A")},
        {"CR-only lines are kept", Utf16File(u"[PC]\rLeft=1\rTop=2\r"), "PC", "Left", 5,
         Utf16File(u"[PC]\rLeft=5\r\nTop=2\r")},
        {"names in another script", Utf16File(u"[PC]\r\nLeft=1\r\n"), "R\xC3\xA4ume", "Gr\xC3\xB6\xC3\x9F" "e",
         3, Utf16File(u"[PC]\r\nLeft=1\r\n[R\u00E4ume]\r\nGr\u00F6\u00DFe=3\r\n")},
        {"big-endian UTF-16 gets byte lines", Utf16BigEndianFile(u"[PC]\r\n"), "PC", "Left", 1,
         Utf16BigEndianFile(u"[PC]\r\n") + "[PC]\r\nLeft=1\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path_, c.before);
        // Opened after the starting content is in place, and kept for the read below, so one
        // object has to see its own write.
        IniFile file(path_);
        EXPECT_TRUE(file.WriteInteger(c.section, c.key, c.value));
        EXPECT_EQ(ReadBytes(path_), c.after);
        // Catches a line that has the expected bytes but that the reader would not find again
        // under the same names.
        EXPECT_EQ(file.ReadInteger(c.section, c.key, kDefault), c.value) << "the value reads back";
    }
}

TEST_F(IniUtf16, SaveOfEightKeysIntoAUtf16File)
{
    // Ends with a lone surrogate just before the line break, which a round trip through UTF-8
    // could not keep.
    const std::u16string other = u"; \u623F\u9593\r\n[Other]\r\nX=\xDBFF\r\n";
    WriteBytes(path_, Utf16File(other));
    const char *const keys[] = {"Left", "Top", "Width", "Height", "OffsetX", "OffsetY", "OldLeft", "OldTop"};
    {
        IniFile file(path_);
        // Counts up with the keys, so Left gets 0 and OldTop 7, and two keys that were mixed up
        // would show.
        std::int32_t value = 0;
        // Stops at the first failed write, since the comparison of the whole file would only
        // repeat that failure.
        for (const char *key : keys)
            ASSERT_TRUE(file.WriteInteger("PC", key, value++)) << key;
    }
    // The first write adds the missing section at the end, and each later one adds its line below
    // the last, so the keys stand in the order they were written.
    EXPECT_EQ(ReadBytes(path_), Utf16File(other + u"[PC]\r\nLeft=0\r\nTop=1\r\nWidth=2\r\nHeight=3\r\n"
                                                  u"OffsetX=4\r\nOffsetY=5\r\nOldLeft=6\r\nOldTop=7\r\n"));
    // A new object, so the values must come from the file and not from anything the writing one
    // might still hold.
    IniFile file(path_);
    std::int32_t expected = 0;
    for (const char *key : keys)
        EXPECT_EQ(file.ReadInteger("PC", key, kDefault), expected++) << key;
}

TEST_F(IniUtf16, NamesThatUtf16CannotSpellAreNotWritten)
{
    const std::string before = Utf16File(u"[PC]\r\nLeft=1\r\n");
    WriteBytes(path_, before);
    IniFile file(path_);
    // The byte FF occurs nowhere in UTF-8, so the name has no UTF-16 form. The write is refused as
    // a whole; a replacement character would store the value under a name that the caller could
    // not find again.
    EXPECT_FALSE(file.WriteInteger("PC", "Le\xFFt", 1));
    EXPECT_FALSE(file.WriteInteger("P\xED\xA0\x80", "Left", 1)) << "an encoded surrogate";
    // C3 opens a sequence of two bytes, and the name ends before the second.
    EXPECT_FALSE(file.WriteInteger("PC", "Left\xC3", 1)) << "a sequence cut short";
    // The three refused writes must leave the file as it was, byte for byte.
    EXPECT_EQ(ReadBytes(path_), before);
    // A byte file takes them as bytes, as it always did.
    WriteBytes(path_, "[PC]\r\n");
    // The same object wrote to a UTF-16 file before, so the encoding has to be found out from the
    // file at each write and not once when the object is made.
    EXPECT_TRUE(file.WriteInteger("PC", "Le\xFFt", 1));
    EXPECT_EQ(ReadBytes(path_), "[PC]\r\nLe\xFFt=1\r\n");
}

} // namespace
