/*
 * Runs IniFile::WriteInteger on real files in a temporary folder and compares the bytes, folder
 * entries and permission bits it leaves. The fixture supplies a folder and one path in it; a test
 * that needs old content puts it there with WriteBytes, writes integers and reads the raw bytes
 * back, so line breaks and untouched lines count as much as the value. One table states exact
 * contents before and after, and a seeded generator adds mixtures beyond it. Further tests cover
 * size, modes, links, impossible targets and refused names. The umask and the temporary-file hook
 * belong to the whole process, so tests that change them restore them.
 */
#include "layout/file_rewrite_hook.h"
#include "layout/ini_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
using layout::IniFile;
using layout_test::Exists;
using layout_test::ModeOf;
using layout_test::NamesIn;
using layout_test::ReadBytes;
using layout_test::TempFolder;
using layout_test::WriteBytes;

using Names = std::vector<std::string>;

// The order matters: the save test hands out values by counting along this array, and its expected
// file contents list the lines in the same order.
const char *const kKeysInSaveOrder[] = {"Left",    "Top",     "Width",   "Height",
                                        "OffsetX", "OffsetY", "OldLeft", "OldTop"};

class IniWrite : public ::testing::Test {
protected:
    // Checks the returned false and nothing else. Callers compare the folder listing or the old
    // bytes themselves to see that a failed write left no traces.
    void ExpectWriteFails(IniFile &file, std::string_view section, std::string_view key)
    {
        EXPECT_FALSE(file.WriteInteger(section, key, 1)) << "the write succeeded";
    }

    // Must stay above path_, whose initializer uses it: members are initialized in the order of
    // their declaration.
    TempFolder folder_;
    std::string path_ = folder_ / "plan.ini";
};

// The IniFile is a temporary that is gone at the end of its statement, so the bytes and names
// checked are what remains on disk after its lifetime.
TEST_F(IniWrite, FirstWriteCreatesExactlySectionAndKey)
{
    ASSERT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 0));
    EXPECT_EQ(ReadBytes(path_), "[PC]\r\nLeft=0\r\n");
    EXPECT_EQ(NamesIn(folder_.Path()), Names{"plan.ini"}) << "no temporary file stays behind";
}

// Saves 1 to 8 into a new file, then -10 down to -17 over a version edited by hand. The second
// round has to find each key in its line, whatever stands between them.
TEST_F(IniWrite, SaveOfEightKeysAndLaterSavesKeepTheLines)
{
    {
        // One object makes all eight writes, so each has to build on the content that the one
        // before it left.
        IniFile file(path_);
        std::int32_t value = 1;
        for (const char *key : kKeysInSaveOrder)
            ASSERT_TRUE(file.WriteInteger("PC", key, value++)) << key;
    }
    EXPECT_EQ(ReadBytes(path_), "[PC]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n"
                                "OffsetX=5\r\nOffsetY=6\r\nOldLeft=7\r\nOldTop=8\r\n");

    // Someone edits the file by hand: a comment, another section, LF-only
    // lines, an entry of their own and odd spacing in one of ours.
    WriteBytes(path_, "; room 12\n[PC]\r\nLeft=1\r\nTop=2\r\n  width = 3 \nHeight=4\r\nMine=x\n"
                      "OffsetX=5\r\nOffsetY=6\r\nOldLeft=7\r\nOldTop=8\r\n[Other]\nX=1\n");
    {
        IniFile file(path_);
        std::int32_t value = -10;
        for (const char *key : kKeysInSaveOrder)
            ASSERT_TRUE(file.WriteInteger("PC", key, value--)) << key;
    }
    // The edited width line keeps its lower-case name but loses its blanks, and its LF becomes CR
    // LF, because a replaced line is written anew. The comment, Mine=x and the other section keep
    // their LF.
    EXPECT_EQ(ReadBytes(path_), "; room 12\n[PC]\r\nLeft=-10\r\nTop=-11\r\nwidth=-12\r\nHeight=-13\r\n"
                                "Mine=x\nOffsetX=-14\r\nOffsetY=-15\r\nOldLeft=-16\r\nOldTop=-17\r\n"
                                "[Other]\nX=1\n");
    // A new object reads the values back. The default 0 is not among the expected -10 to -17, so a
    // key that is not found cannot pass.
    IniFile file(path_);
    std::int32_t expected = -10;
    for (const char *key : kKeysInSaveOrder)
        EXPECT_EQ(file.ReadInteger("PC", key, 0), expected--) << key;
}

// One row: the file's bytes, the write made on them and the bytes expected afterwards. The
// contents are std::string because one row holds a zero byte, at which a C string would end.
struct WriteCase {
    const char *what;
    std::string before;
    std::string section;
    std::string key;
    std::int32_t value;
    std::string after;
};

// The rows fix these rules: a key is replaced in the first section of its name, ignoring case; a
// new key goes below the last line of that section that is not blank; a missing section goes to
// the end of the file. A line written by us ends in CR LF even among LF or CR lines, so
// "[PC]\rLeft=1\rTop=2\r" with Left set to 5 becomes "[PC]\rLeft=5\r\nTop=2\r".
TEST_F(IniWrite, PutsTheLineWhereItBelongs)
{
    // The smallest value is spelled -2147483647 - 1 because 2147483648 does not fit an int and
    // would be a literal of a wider type.
    const WriteCase cases[] = {
        {"empty file", "", "PC", "Left", 120, "[PC]\r\nLeft=120\r\n"},
        {"new key at the end of its own section", "[PC]\r\nLeft=1\r\n[Other]\r\nX=1\r\n", "PC", "Top", 5,
         "[PC]\r\nLeft=1\r\nTop=5\r\n[Other]\r\nX=1\r\n"},
        {"replaced in its line", "[PC]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\n", "PC", "Top", 99,
         "[PC]\r\nLeft=1\r\nTop=99\r\nWidth=3\r\n"},
        {"the line keeps its own spelling", "[PC]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\n", "pc", "TOP", 99,
         "[PC]\r\nLeft=1\r\nTop=99\r\nWidth=3\r\n"},
        {"blanks and quotes of the old line go", "[PC]\r\n  Left \t= \"1\"  \r\n", "PC", "Left", 7,
         "[PC]\r\nLeft=7\r\n"},
        {"the first of two keys is replaced", "[PC]\r\nLeft=1\r\nLeft=2\r\n", "PC", "Left", 9,
         "[PC]\r\nLeft=9\r\nLeft=2\r\n"},
        {"new section at the end", "[PC]\r\nLeft=1\r\n", "New", "K", 3, "[PC]\r\nLeft=1\r\n[New]\r\nK=3\r\n"},
        {"a missing final line break is supplied first", "[PC]\r\nLeft=1", "New", "K", 3,
         "[PC]\r\nLeft=1\r\n[New]\r\nK=3\r\n"},
        {"...also after a lone header", "[PC]", "PC", "Left", 0, "[PC]\r\nLeft=0\r\n"},
        {"...and after the last key", "[PC]\r\nLeft=1", "PC", "Top", 2, "[PC]\r\nLeft=1\r\nTop=2\r\n"},
        {"a replaced last line gets a line break", "[PC]\r\nLeft=1", "PC", "Left", 2, "[PC]\r\nLeft=2\r\n"},
        {"blank lines that close a section stay before the next one",
         "[PC]\r\nLeft=1\r\n\r\n\r\n[Other]\r\n", "PC", "Top", 2, "[PC]\r\nLeft=1\r\nTop=2\r\n\r\n\r\n[Other]\r\n"},
        {"a comment at the end of the section stays above the new key",
         "[PC]\r\nLeft=1\r\n;Top=0\r\n\r\n[Other]\r\n", "PC", "Top", 2,
         "[PC]\r\nLeft=1\r\n;Top=0\r\nTop=2\r\n\r\n[Other]\r\n"},
        {"a section with only blank lines", "[PC]\r\n\r\n[Other]\r\n", "PC", "Left", 1,
         "[PC]\r\nLeft=1\r\n\r\n[Other]\r\n"},
        {"a commented-out key is not replaced", "[PC]\r\n;Left=1\r\n", "PC", "Left", 2,
         "[PC]\r\n;Left=1\r\nLeft=2\r\n"},
        {"a key before any header is not ours", "Left=9\r\n", "PC", "Left", 1, "Left=9\r\n[PC]\r\nLeft=1\r\n"},
        {"no ] is no header", "[PC\r\nLeft=1\r\n", "PC", "Left", 2, "[PC\r\nLeft=1\r\n[PC]\r\nLeft=2\r\n"},
        {"only the first section of the name", "[PC]\r\nLeft=1\r\n[Other]\r\n[pc]\r\nTop=2\r\n", "PC", "Top", 3,
         "[PC]\r\nLeft=1\r\nTop=3\r\n[Other]\r\n[pc]\r\nTop=2\r\n"},
        {"a header with blanks", "[ pc ]\n", "PC", "Left", 1, "[ pc ]\nLeft=1\r\n"},
        {"LF-only lines are kept", "; note\n[Other]\nX=1\n[PC]\nLeft=1\nTop=2\n", "PC", "Top", 5,
         "; note\n[Other]\nX=1\n[PC]\nLeft=1\nTop=5\r\n"},
        {"CR-only lines are kept", "[PC]\rLeft=1\rTop=2\r", "PC", "Left", 5, "[PC]\rLeft=5\r\nTop=2\r"},
        {"a CR-only section gets a new key", "[PC]\rLeft=1\r[X]\r", "PC", "Top", 5,
         "[PC]\rLeft=1\rTop=5\r\n[X]\r"},
        {"the byte order mark stays", "\xEF\xBB\xBF[PC]\r\nLeft=1\r\n", "PC", "Left", 2,
         "\xEF\xBB\xBF[PC]\r\nLeft=2\r\n"},
        {"a file of only the mark", "\xEF\xBB\xBF", "PC", "Left", 0, "\xEF\xBB\xBF[PC]\r\nLeft=0\r\n"},
        {"blank lines only", "\r\n\r\n", "PC", "Left", 0, "\r\n\r\n[PC]\r\nLeft=0\r\n"},
        {"blanks without a line break", "  ", "PC", "Left", 0, "  \r\n[PC]\r\nLeft=0\r\n"},
        {"binary lines are kept byte for byte", "[Bin]\r\nX=\0\x01\xFF\r\n\x7F\n"s, "PC", "Left", -1,
         "[Bin]\r\nX=\0\x01\xFF\r\n\x7F\n[PC]\r\nLeft=-1\r\n"s},
        {"the smallest value", "", "PC", "Left", -2147483647 - 1, "[PC]\r\nLeft=-2147483648\r\n"},
        {"a negative value", "", "PC", "Left", -15, "[PC]\r\nLeft=-15\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row reuses the same path, so the old content has to be replaced before the row's
        // IniFile works on it.
        WriteBytes(path_, c.before);
        IniFile file(path_);
        EXPECT_TRUE(file.WriteInteger(c.section, c.key, c.value));
        EXPECT_EQ(ReadBytes(path_), c.after);
        // No row writes 12345, so getting the default back counts as a failure. For the row with
        // two Left keys this also shows that reading takes the first one, the same that writing
        // replaced.
        EXPECT_EQ(file.ReadInteger(c.section, c.key, 12345), c.value) << "the value reads back";
    }
}

// Files pieced together from INI-like lines, junk and every kind of line
// break: a write touches only its own line, and afterwards the key reads back
// as written while every other key reads as before.
TEST_F(IniWrite, JumbledFilesKeepEverythingElse)
{
    // Several spellings of Left compete with lines that only resemble a key or a header. The s
    // suffix keeps the zero byte, which would otherwise end the literal.
    const std::string pieces[] = {
        "[PC]", "[ pc ]", "[Other]", "[PC", "Left=5", " left = '7' ", "LEFT=x", "Top=3",
        "A=\"1\"", "B = $10", ";Left=2", "Left", "", "  ", "\0\xFF=\x01"s, "C=12px", "\xEF\xBB\xBF",
        "=9", "[]", "B=-4",
    };
    // The empty break glues two pieces into one line: "[PC" followed by "Left=5" gives
    // "[PCLeft=5". It can also leave the last line without an ending.
    const std::string lineBreaks[] = {"\r\n", "\n", "\r", ""};
    const char *const otherKeys[] = {"Top", "A", "B", "C"};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // The generator starts anew from each seed, so one seed's file does not depend on the
        // files before it and a failing seed can be run alone.
        std::uint32_t state = seed;
        auto next = [&state](std::uint32_t bound) {
            // The product is meant to wrap: unsigned arithmetic is taken modulo 2 to the power 32.
            state = state * 1664525u + 1013904223u;
            // Takes the upper half of the state, because the low bits of such a generator repeat
            // after very few steps. The bound must not be zero.
            return (state >> 16) % bound;
        };
        std::string before;
        // next(12) gives 0 to 11 pieces, so an empty file can occur too.
        for (std::uint32_t lines = next(12); lines > 0; --lines)
            before += pieces[next(std::size(pieces))] + lineBreaks[next(std::size(lineBreaks))];
        SCOPED_TRACE("seed " + std::to_string(seed));

        WriteBytes(path_, before);
        IniFile file(path_);
        // Has to be filled before the write. The same default -1 is passed again afterwards, so a
        // key that gave the default before must still give it.
        std::vector<std::int32_t> otherValues;
        for (const char *key : otherKeys)
            otherValues.push_back(file.ReadInteger("PC", key, -1));

        EXPECT_TRUE(file.WriteInteger("PC", "Left", 4242));

        EXPECT_EQ(file.ReadInteger("PC", "Left", -1), 4242);
        for (std::size_t i = 0; i < std::size(otherKeys); ++i)
            EXPECT_EQ(file.ReadInteger("PC", otherKeys[i], -1), otherValues[i]) << otherKeys[i];

        // What changed lies between the longest common head and tail.
        const std::string after = ReadBytes(path_);
        // For "[PC]\r\nLeft=5\r\n" turned into "[PC]\r\nLeft=4242\r\n" the head is the 11 bytes up
        // to the equals sign and the tail the final CR LF. That leaves "5" as removed and "4242"
        // as added.
        std::size_t head = 0;
        while (head < before.size() && head < after.size() && before[head] == after[head])
            ++head;
        // The tail may use only what the head left over in both strings. Otherwise the two could
        // overlap, as with "aa" and "a", and the unsigned lengths computed below would wrap
        // around.
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < after.size() - head
               && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        const std::string removed = before.substr(head, before.size() - head - tail);
        const std::string added = after.substr(head, after.size() - head - tail);
        // The longest addition is a line break for an unfinished last line, a header and the key
        // line: 2 + 6 + 11 = 19 bytes.
        EXPECT_LE(added.size(), std::string("\r\n[PC]\r\nLeft=4242\r\n").size()) << added;
        // At most one old line went: its line break can only stand at the end.
        const auto firstBreak = removed.find_first_of("\r\n");
        // Removing " left = '7' \r" at the end of a file passes: the first break is at 12 of 13
        // bytes and only break characters follow. Text after a break would mean that a second line
        // was lost.
        EXPECT_TRUE(firstBreak == std::string::npos
                    || (removed.find_first_not_of("\r\n", firstBreak) == std::string::npos
                        && removed.size() - firstBreak <= 2))
            << "removed: " << removed;
    }
}

// One line of 3 MiB and a run of 1 MiB of zero bytes stand before the key and a 1 MiB comment
// after it, so both sides of the changed line have to be carried over in full.
TEST_F(IniWrite, AMegabyteFileIsRewrittenWhole)
{
    const std::string big = "[Big]\r\nX=" + std::string(3 << 20, 'x') + "\n" + std::string(1 << 20, '\0')
        + "\r\n[PC]\r\nLeft=1\r\n" + std::string(1 << 20, ';') + "\r\n";
    WriteBytes(path_, big);
    EXPECT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 2));
    std::string expected = big;
    // The fillers hold only x, zero bytes and semicolons, so the search can only meet the real
    // key. Old and new text are both 6 bytes long.
    expected.replace(expected.find("Left=1"), 6, "Left=2");
    EXPECT_EQ(ReadBytes(path_), expected);
}

TEST_F(IniWrite, KeepsPermissionBitsAndGivesNewFilesTheUmask)
{
    // A new file asked for with 0666 comes out as 0640 under this mask: the group loses writing
    // and others lose everything.
    const mode_t oldMask = ::umask(027);
    EXPECT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 1));
    EXPECT_EQ(ModeOf(path_), 0640u);
    ::umask(oldMask);

    // 0604 is neither the 0640 seen above nor the 0600 of a temporary file, so a rewrite that does
    // not carry the old mode over shows up.
    layout_test::SetMode(path_, 0604);
    EXPECT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 2));
    EXPECT_EQ(ModeOf(path_), 0604u);
    EXPECT_EQ(ReadBytes(path_), "[PC]\r\nLeft=2\r\n");
}

// The new content lies in a temporary file before it replaces the old: that
// file must never let anyone read what the old file's mode keeps from them.
TEST_F(IniWrite, TheTemporaryCopyStartsReadableByItsOwnerAlone)
{
    // Static, so that the lambda below can use it without a capture.
    static mode_t startMode;
    // The mode has to be taken while WriteInteger is still at work; once it returns, the temporary
    // file is no longer there to look at.
    layout::internal::SetTemporaryCreatedHook([](const std::string &temporaryPath) {
        startMode = ModeOf(temporaryPath);
    });
    // Under this mask a file created with 0666 would be 0644, so finding 0600 shows that the
    // narrow mode was asked for and did not come from the mask.
    const mode_t oldMask = ::umask(022);
    for (const mode_t mode : {0600u, 0640u, 0644u}) {
        // std::to_string prints decimal, so each octal digit is cut out by itself: 0640 gives 6, 4
        // and 0.
        SCOPED_TRACE("a file of mode 0" + std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7)
                     + std::to_string(mode & 7));
        WriteBytes(path_, "[PC]\r\nLeft=1\r\n");
        layout_test::SetMode(path_, mode);
        // Cleared for each mode, so that a hook that does not run cannot pass on the 0600 of the
        // round before.
        startMode = 0;
        EXPECT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 2));
        EXPECT_EQ(startMode, 0600u);
        EXPECT_EQ(ModeOf(path_), mode);
    }
    ::umask(oldMask);
    // The hook outlives this test unless it is taken out, and later tests in the same process
    // would run it.
    layout::internal::SetTemporaryCreatedHook(nullptr);
}

TEST_F(IniWrite, WritesThroughASymbolicLink)
{
    const std::string target = folder_ / "real.ini";
    WriteBytes(target, "[PC]\r\nLeft=1\r\n");
    // A relative link target counts from the folder of the link, not from the working directory of
    // the test.
    ASSERT_EQ(::symlink("real.ini", path_.c_str()), 0);
    EXPECT_TRUE(IniFile(path_).WriteInteger("PC", "Left", 2));
    struct stat info {};
    // lstat describes the link itself; stat would follow it and report a regular file. Renaming a
    // temporary file onto path_ would replace the link and fail here.
    ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadBytes(target), "[PC]\r\nLeft=2\r\n");
    EXPECT_EQ(NamesIn(folder_.Path()), (Names{"plan.ini", "real.ini"}));
}

// The first write in each round has to create the file that the link names, the second has to
// rewrite it now that it exists.
TEST_F(IniWrite, CreatesTheMissingTargetOfALinkThroughIt)
{
    // Directly, and through a second link whose target is a relative path
    // of the first's folder.
    const std::string folder = folder_ / "sub";
    layout_test::MakeFolder(folder, 0755);
    ASSERT_EQ(::symlink("sub/target.ini", path_.c_str()), 0);
    ASSERT_EQ(::symlink("sub/next.ini", (folder_ / "chain.ini").c_str()), 0);
    // This target counts from sub, so the chain chain.ini, sub/next.ini ends at sub/last.ini.
    // Resolving it from the outer folder would leave a last.ini there, which the listing at the
    // end would show.
    ASSERT_EQ(::symlink("last.ini", (folder + "/next.ini").c_str()), 0);
    for (const auto &[link, target] : {std::pair(path_, folder + "/target.ini"),
                                       std::pair(folder_ / "chain.ini", folder + "/last.ini")}) {
        SCOPED_TRACE(link);
        IniFile file(link);
        EXPECT_TRUE(file.WriteInteger("PC", "Left", 1));
        EXPECT_TRUE(file.WriteInteger("PC", "Top", 2)) << "and then through the link as it stands";
        struct stat info {};
        ASSERT_EQ(::lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
        EXPECT_EQ(ReadBytes(target), "[PC]\r\nLeft=1\r\nTop=2\r\n");
        EXPECT_EQ(file.ReadInteger("PC", "Top", -1), 2);
    }
    EXPECT_EQ(NamesIn(folder_.Path()), (Names{"chain.ini", "plan.ini", "sub"}));
    EXPECT_EQ(NamesIn(folder), (Names{"last.ini", "next.ini", "target.ini"})) << "no temporary file stays behind";
}

TEST_F(IniWrite, FailsWhereNoFileCanBe)
{
    IniFile missingFolder(folder_ / "missing/plan.ini");
    ExpectWriteFails(missingFolder, "PC", "Left");
    IniFile folderItself(folder_.Path());
    ExpectWriteFails(folderItself, "PC", "Left");
    const std::string fifo = folder_ / "fifo.ini";
    // Opening a pipe normally waits for its other end, so a write that simply opened this path
    // would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    IniFile pipe(fifo);
    ExpectWriteFails(pipe, "PC", "Left");
    IniFile empty("");
    ExpectWriteFails(empty, "PC", "Left");
    IniFile dangling(folder_ / "dangling.ini");
    // The link is made after the IniFile object, and it leads into a folder that does not exist,
    // so its target cannot be created.
    ASSERT_EQ(::symlink("nowhere/plan.ini", dangling.FileName().c_str()), 0);
    ExpectWriteFails(dangling, "PC", "Left");
    // Neither of the absent folders was created to make a write succeed, and no temporary file was
    // left.
    EXPECT_EQ(NamesIn(folder_.Path()), (Names{"dangling.ini", "fifo.ini"}));
}

// A bracket, an equals sign or a line break inside a name would end it early in the file, and
// outer blanks are dropped in reading: a header "[ PC]" is found as PC, not as " PC". A leading
// semicolon makes the line a comment.
TEST_F(IniWrite, RefusesNamesThatWouldNotReadBack)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "Left"},      {"PC", ""},         {"P]C", "Left"},   {"PC\n", "Left"},
        {"PC", "Le=ft"},   {"PC", "Left\r"},   {" PC", "Left"},   {"PC", "Left\t"},
        {"PC", ";Left"},   {"PC", "[Left]"},
    };
    WriteBytes(path_, "[PC]\r\nLeft=1\r\n");
    IniFile file(path_);
    for (const auto &[section, key] : cases) {
        SCOPED_TRACE("section \"" + section + "\" key \"" + key + "\"");
        ExpectWriteFails(file, section, key);
    }
    EXPECT_EQ(ReadBytes(path_), "[PC]\r\nLeft=1\r\n");
    // Blanks inside a name survive reading, so only those at its ends are refused.
    EXPECT_TRUE(IniFile(folder_ / "spaced.ini").WriteInteger("Room Plan", "My Key", 5));
    EXPECT_EQ(ReadBytes(folder_ / "spaced.ini"), "[Room Plan]\r\nMy Key=5\r\n");
}

} // namespace
