// Two programs saving into one layout file at once: whatever they do, the
// file is never torn. Every version of it that anyone can open is whole.

#include "child_process.h"
#include "temp_folder.h"

#include "layout/ini_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using layout_test::ChildProcess;
using layout_test::TempFolder;

const char *const kKeys[] = {"Left", "Top", "Width", "Height", "OffsetX", "OffsetY", "OldLeft", "OldTop"};

// A file that one of the writers could have left: the section, then keys
// with their numbers, each line whole.
bool IsWhole(const std::string &bytes)
{
    static const std::regex whole(R"(\[PC\]\r\n([A-Za-z]+=-?[0-9]+\r\n)*)");
    return std::regex_match(bytes, whole);
}

TEST(IniConcurrency, TwoWritersNeverLeaveATornFile)
{
    TempFolder folder;
    const std::string path = folder / "roomplan.ini";
    ASSERT_TRUE(layout::IniFile(path).WriteInteger("PC", "Left", 0));

    auto writer = [&](int base) {
        return [&, base](int) {
            layout::IniFile file(path);
            for (int round = 0; round < 150; ++round)
                for (const char *key : kKeys)
                    if (!file.WriteInteger("PC", key, base + round))
                        return std::string("a write failed");
            return std::string("done");
        };
    };
    ChildProcess first(writer(100000));
    ChildProcess second(writer(-100000));
    ASSERT_TRUE(first.Started() && second.Started());

    // Look at the file for as long as either writer is at work, and note how
    // many different versions of it went by, so that a reader that somehow
    // missed the writes shows.
    std::string torn;
    std::set<std::string> versions;
    for (bool writing = true; writing && torn.empty();) {
        writing = !(first.HasEnded() && second.HasEnded());
        const std::string bytes = layout_test::ReadBytes(path);
        if (!IsWhole(bytes))
            torn = bytes;
        versions.insert(bytes);
    }
    EXPECT_EQ(first.ReadReport(), "done");
    EXPECT_EQ(second.ReadReport(), "done");
    EXPECT_EQ(torn, "") << "a torn file was seen";
    EXPECT_GT(versions.size(), 2u)
        << "the reader saw the file change only " << versions.size() - 1 << " times";

    const std::string last = layout_test::ReadBytes(path);
    EXPECT_TRUE(IsWhole(last)) << last;
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 9) << "the section and each key once";
    const std::vector<std::string> names = layout_test::NamesIn(folder.Path());
    EXPECT_EQ(names, std::vector<std::string>{"roomplan.ini"}) << "no temporary file is left";
}

} // namespace
