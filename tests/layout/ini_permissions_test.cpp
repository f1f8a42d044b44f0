// Writes that the file system refuses. Root ignores permissions, so each case
// writes as an unprivileged user.

#include "layout/ini_file.h"

#include "temp_folder.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using layout::IniFile;
using layout_test::MakeFolder;
using layout_test::ModeOf;
using layout_test::NamesIn;
using layout_test::ReadBytes;
using layout_test::SetMode;
using layout_test::TempFolder;
using layout_test::WriteBytes;

using Names = std::vector<std::string>;

const std::string kOldBytes = "; kept\n[PC]\r\nLeft=123456\r\n[Other]\nX=1\n";

// Writes Left=7, then Top=5, and reports "written" or which write failed.
std::string WriteTwoKeys(const std::string &path)
{
    IniFile file(path);
    if (!file.WriteInteger("PC", "Left", 7))
        return "Left not written";
    if (!file.WriteInteger("PC", "Top", 5))
        return "Top not written";
    return "written";
}

class IniPermissions : public ::testing::Test {
protected:
    void SetUp() override { MakeFolder(folder_, 0777); }

    TempFolder root_;
    std::string folder_ = root_ / "rooms";
    std::string path_ = folder_ + "/plan.ini";
};

TEST_F(IniPermissions, ReadOnlyFileIsNotWritten)
{
    WriteBytes(path_, kOldBytes);
    SetMode(path_, 0444);

    EXPECT_EQ(RunUnprivileged([&] { return WriteTwoKeys(path_); }), "Left not written");

    EXPECT_EQ(ReadBytes(path_), kOldBytes);
    EXPECT_EQ(ModeOf(path_), 0444u);
    EXPECT_EQ(NamesIn(folder_), Names{"plan.ini"}) << "no temporary file stays behind";
}

TEST_F(IniPermissions, ReadOnlyFileStillReads)
{
    WriteBytes(path_, kOldBytes);
    SetMode(path_, 0444);
    EXPECT_EQ(RunUnprivileged([&] {
                  return std::to_string(IniFile(path_).ReadInteger("PC", "Left", 0));
              }),
              "123456");
}

TEST_F(IniPermissions, NoNewFileInAReadOnlyFolder)
{
    SetMode(folder_, 0555);

    EXPECT_EQ(RunUnprivileged([&] { return WriteTwoKeys(path_); }), "Left not written");

    EXPECT_EQ(NamesIn(folder_), Names{});
}

TEST_F(IniPermissions, WritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    WriteBytes(path_, kOldBytes);
    SetMode(path_, 0666);
    SetMode(folder_, 0555);

    // The first write shortens the file, the second lengthens it.
    EXPECT_EQ(RunUnprivileged([&] { return WriteTwoKeys(path_); }), "written");

    EXPECT_EQ(ReadBytes(path_), "; kept\n[PC]\r\nLeft=7\r\nTop=5\r\n[Other]\nX=1\n");
    EXPECT_EQ(ModeOf(path_), 0666u);
    EXPECT_EQ(NamesIn(folder_), Names{"plan.ini"});
}

TEST_F(IniPermissions, WritableFileOfAnotherUserInAStickyFolder)
{
    // As in /tmp: anyone may create the temporary file, but only the file's
    // owner may rename over it. The temporary file goes again and the file is
    // rewritten in place.
    WriteBytes(path_, kOldBytes);
    SetMode(path_, 0666);
    SetMode(folder_, 01777);

    EXPECT_EQ(RunUnprivileged([&] { return WriteTwoKeys(path_); }), "written");

    EXPECT_EQ(ReadBytes(path_), "; kept\n[PC]\r\nLeft=7\r\nTop=5\r\n[Other]\nX=1\n");
    EXPECT_EQ(NamesIn(folder_), Names{"plan.ini"}) << "no temporary file stays behind";
}

TEST_F(IniPermissions, UnreadableFileIsNotWritten)
{
    // Writing needs the old content, or every other line would be lost.
    WriteBytes(path_, kOldBytes);
    SetMode(path_, 0222);

    EXPECT_EQ(RunUnprivileged([&] { return WriteTwoKeys(path_); }), "Left not written");

    SetMode(path_, 0644);
    EXPECT_EQ(ReadBytes(path_), kOldBytes);
    EXPECT_EQ(NamesIn(folder_), Names{"plan.ini"});
}

} // namespace
