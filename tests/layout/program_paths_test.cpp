/*
 * Checks how the paths of the layout file and its folder are derived from the program's path by
 * text alone, without any file having to exist. One table feeds both LayoutFilePath and FolderOf,
 * and a second test gives ChangeFileExt other extensions.
 */
#include "layout/program_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    std::string programPath;
    std::string layoutFile;
    std::string folder;
};

TEST(LayoutPaths, FromProgramPath)
{
    // Only a dot after the last slash starts an extension, so "/rooms.old/plan" gains ".ini" and
    // keeps its folder. With backslashes there is no slash at all: in "C:\Rooms.old\plan" the last
    // dot is the one in Rooms.old, everything from it on is replaced, and the folder is empty.
    const PathCase cases[] = {
        {"/rooms/plan.exe", "/rooms/plan.ini", "/rooms/"},
        {"/rooms/room.plan.exe", "/rooms/room.plan.ini", "/rooms/"},
        {"/rooms.old/plan", "/rooms.old/plan.ini", "/rooms.old/"},
        {"/rooms/plan", "/rooms/plan.ini", "/rooms/"},
        {"/a.b/c.d/plan", "/a.b/c.d/plan.ini", "/a.b/c.d/"},
        {"/rooms/plan.", "/rooms/plan.ini", "/rooms/"},
        // The last dot starts the extension, even as the first character.
        {"/rooms/.plan", "/rooms/.ini", "/rooms/"},
        {"/rooms/", "/rooms/.ini", "/rooms/"},
        {"/plan", "/plan.ini", "/"},
        {"/", "/.ini", "/"},
        {"plan.exe", "plan.ini", ""},
        {"plan", "plan.ini", ""},
        {"rooms/plan.exe", "rooms/plan.ini", "rooms/"},
        {"", ".ini", ""},
        // Backslash and colon are ordinary characters of a file name.
        {"C:\\Rooms\\plan.exe", "C:\\Rooms\\plan.ini", ""},
        {"C:\\Rooms.old\\plan", "C:\\Rooms.ini", ""},
        {"/rooms/a.b\\c", "/rooms/a.ini", "/rooms/"},
        {"/rooms/c:plan", "/rooms/c:plan.ini", "/rooms/"},
        {"/r\xC3\xA4ume/pl\xC3\xA4n.exe", "/r\xC3\xA4ume/pl\xC3\xA4n.ini", "/r\xC3\xA4ume/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("program path \"" + c.programPath + "\"");
        EXPECT_EQ(layout::LayoutFilePath(c.programPath), c.layoutFile);
        EXPECT_EQ(layout::FolderOf(c.programPath), c.folder);
    }
}

TEST(LayoutPaths, ChangeFileExtTakesAnyExtension)
{
    EXPECT_EQ(layout::ChangeFileExt("/rooms/plan.exe", ".bmp"), "/rooms/plan.bmp");
    EXPECT_EQ(layout::ChangeFileExt("/rooms.old/plan", ".bmp"), "/rooms.old/plan.bmp");
    // An empty extension takes the dot away as well.
    EXPECT_EQ(layout::ChangeFileExt("/rooms/plan.exe", ""), "/rooms/plan");
}

} // namespace
