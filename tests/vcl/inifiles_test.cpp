// TIniFile: the layout-file reads and writes, and the toolkit's error for a
// write that fails.
#include "base/program_file_p.h"
#include "vcl/inifiles.h"

#include "expect_error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// Code that catches the toolkit's Exception must also catch a failed write, so the relation is
// checked at compile time.
static_assert(std::is_base_of_v<Exception, EIniFileException>);

class IniFiles : public ::testing::Test {
protected:
    // Binary mode keeps each CR LF pair as it lies on disk. A file that cannot be opened gives
    // empty text, so the caller's comparison fails.
    std::string Contents(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    QTemporaryDir folder_;
    // Built from folder_, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    String path_ = folder_.filePath("plan.ini").toStdString();
};

TEST_F(IniFiles, WritesAndReadsIntegers)
{
    ASSERT_TRUE(folder_.isValid());
    TIniFile file(path_);
    EXPECT_EQ(file.FileName(), path_);
    EXPECT_EQ(file.ReadInteger("PC", "Left", 7), 7);
    file.WriteInteger("PC", "Left", -15);
    file.WriteInteger("PC", "Top", 0);
    // Read while `file` is still alive: each write must reach the disk by itself, not wait for the
    // destructor.
    EXPECT_EQ(Contents(path_), "[PC]\r\nLeft=-15\r\nTop=0\r\n");
    // A new object sees only what is on disk, and "pc"/"LEFT" must find [PC] Left whatever the
    // case; a miss would give the default 7.
    EXPECT_EQ(TIniFile(path_).ReadInteger("pc", "LEFT", 7), -15);
}

TEST_F(IniFiles, AFailedWriteRaisesEIniFileExceptionWithThePath)
{
    ASSERT_TRUE(folder_.isValid());
    const String missingFolder = folder_.filePath("missing/plan.ini").toStdString();
    TIniFile file(missingFolder);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { file.WriteInteger("PC", "Left", 1); }),
              "Unable to write to " + missingFolder);
    // A name that would not read back as written fails the same way.
    TIniFile existing(path_);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { existing.WriteInteger("PC", "Le=ft", 1); }),
              "Unable to write to " + path_);
    EXPECT_EQ(MessageOf<Exception>([&] { existing.WriteInteger("", "Left", 1); }),
              "Unable to write to " + path_);
}

TEST_F(IniFiles, TheApplicationInTheSystemsFoldersWritesToTheUsersCopy)
{
    ASSERT_TRUE(folder_.isValid());
    const char *const oldStateHome = std::getenv("XDG_STATE_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. No value means the
    // variable was unset, which differs from empty.
    const std::optional<std::string> restore = oldStateHome ? std::optional<std::string>(oldStateHome) : std::nullopt;
    const std::string stateHome = folder_.filePath("state").toStdString();
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    // Nothing lies there, and no test could write there.
    const String systemFile = "/opt/roomplan-vcl-test/plan.ini";
    {
        // The test program lies outside the system's folders.
        TIniFile ofTheTestProgram(systemFile);
        EXPECT_EQ(MessageOf<EIniFileException>([&] { ofTheTestProgram.WriteInteger("PC", "Left", 1); }),
                  "Unable to write to " + systemFile);
    }
    {
        // Until the block ends the program counts as /opt/roomplan-vcl-test/Plan.exe, and its name
        // without the extension gives the folder "Plan" below the state home.
        const ProgramFileOverride programFile("/opt/roomplan-vcl-test/Plan.exe");
        TIniFile file(systemFile);
        EXPECT_EQ(file.FileName(), systemFile);
        file.WriteInteger("PC", "Left", 3);
        // The test creates neither "state" nor "Plan", so the write has to make both folders.
        EXPECT_EQ(Contents(stateHome + "/Plan/plan.ini"), "[PC]\r\nLeft=3\r\n");
        EXPECT_EQ(TIniFile(systemFile).ReadInteger("PC", "Left", 0), 3);
        // The error names the copy that was being written, while FileName() still gives the path
        // asked for.
        EXPECT_EQ(MessageOf<EIniFileException>([&] { file.WriteInteger("PC", "Le=ft", 1); }),
                  "Unable to write to " + stateHome + "/Plan/plan.ini");
        // A file outside the system's folders is its own.
        TIniFile(path_).WriteInteger("PC", "Top", 4);
        EXPECT_EQ(Contents(path_), "[PC]\r\nTop=4\r\n");
    }
    if (restore)
        ::setenv("XDG_STATE_HOME", restore->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

} // namespace
