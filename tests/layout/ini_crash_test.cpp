// A writer killed halfway through a write must leave the old file whole.

#include "layout/file_rewrite_hook.h"
#include "layout/ini_file.h"

#include "child_process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using layout::IniFile;
using layout_test::ChildProcess;
using layout_test::NamesIn;
using layout_test::ReadBytes;
using layout_test::TempFolder;
using layout_test::WriteBytes;

int stopReportFd = -1;

// Tells the parent that the new content waits in the temporary file, then
// waits to be killed.
void StopBeforeRename(const std::string &)
{
    const char byte = 'R';
    if (::write(stopReportFd, &byte, 1) == 1) {
        for (;;)
            ::pause();
    }
}

TEST(IniCrash, KilledBetweenTemporaryFileAndRenameLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder / "plan.ini";
    const std::string oldBytes = "[PC]\r\nLeft=1\r\nTop=2\r\n; kept\n";
    WriteBytes(path, oldBytes);

    ChildProcess child([&](int reportFd) {
        stopReportFd = reportFd;
        layout::internal::SetBeforeRenameHook(&StopBeforeRename);
        return std::string(IniFile(path).WriteInteger("PC", "Left", 99) ? "not stopped" : "failed");
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitForSignalByte()) << "the write never reached the rename";

    // The new content is complete in a temporary file beside the old one.
    const auto names = NamesIn(folder.Path());
    ASSERT_EQ(names.size(), 2u);
    const std::string temporary = folder / (names[0] == "plan.ini" ? names[1] : names[0]);
    EXPECT_EQ(ReadBytes(temporary), "[PC]\r\nLeft=99\r\nTop=2\r\n; kept\n");

    child.Kill();
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(ReadBytes(path), oldBytes);
    IniFile file(path);
    EXPECT_EQ(file.ReadInteger("PC", "Left", 0), 1);
    EXPECT_EQ(file.ReadInteger("PC", "Top", 0), 2);

    // The stray temporary file does not hinder the next write.
    EXPECT_TRUE(file.WriteInteger("PC", "Left", 3));
    EXPECT_EQ(ReadBytes(path), "[PC]\r\nLeft=3\r\nTop=2\r\n; kept\n");
}

} // namespace
