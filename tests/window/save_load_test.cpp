// Save and Load through the main window's buttons.

#include "main_window_fixture.h"

#include "unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

TEST_F(MainWindowTest, SaveBeforeAnyDragWritesTheStartingFrame)
{
    StartMainWindow();
    Save();
    EXPECT_TRUE(boxes_.empty());
    // What is saved is the drag frame's geometry, here its untouched 185 x 41 at the corner, so
    // Save works without a marker on the window.
    EXPECT_EQ(ReadFile(LayoutFile()), "[PC]\r\nLeft=0\r\nTop=0\r\nWidth=185\r\nHeight=41\r\n"
                                      "OffsetX=0\r\nOffsetY=0\r\nOldLeft=0\r\nOldTop=0\r\n");
}

TEST_F(MainWindowTest, SaveAfterADragWritesWhereTheMarkerWasDropped)
{
    StartMainWindow();
    AddAt("PC", 60, 40);
    Drag({70, 50}, {112, 72}); // by (42, 22): dropped at (100, 60)
    ASSERT_EQ(Marker("PC")->Left(), 100);
    Save();
    // Width and height are the frame's 36 x 47, not the marker's 32 x 32. The offsets are the old
    // place less the new one: 0 - 100 = -100 and 0 - 60 = -60.
    EXPECT_EQ(ReadFile(LayoutFile()), "[PC]\r\nLeft=100\r\nTop=60\r\nWidth=36\r\nHeight=47\r\n"
                                      "OffsetX=-100\r\nOffsetY=-60\r\nOldLeft=0\r\nOldTop=0\r\n");
}

TEST_F(MainWindowTest, SaveAfterADragPastTheLeftEdge)
{
    StartMainWindow();
    AddAt("PC", 10, 40);
    Drag({20, 50}, {-8, 50}); // by -28: dropped at -20
    Save();
    const std::string saved = ReadFile(LayoutFile());
    // The line ends on both sides make this match a whole line, so the key OldLeft cannot be taken
    // for Left.
    EXPECT_NE(saved.find("\r\nLeft=-20\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nOffsetX=20\r\n"), std::string::npos) << saved;
}

TEST_F(MainWindowTest, SaveReplacesValuesInTheirLinesAndKeepsOtherLines)
{
    // Mixes line ends, puts the section name in lower case and one key in upper case, and has Top
    // before Left, to show what Save leaves alone.
    WriteFile(LayoutFile(), "; room 12\n[Other]\nKey=1\n[pc]\r\nTOP=5\r\nLeft=7\r\n");
    StartMainWindow();
    Save();
    // Section and key are found whatever their case and keep their spelling and order. The six
    // keys that were not there follow in the same section, and the lines above it keep their bare
    // line feeds.
    EXPECT_EQ(ReadFile(LayoutFile()), "; room 12\n[Other]\nKey=1\n[pc]\r\nTOP=0\r\nLeft=0\r\n"
                                      "Width=185\r\nHeight=41\r\nOffsetX=0\r\nOffsetY=0\r\nOldLeft=0\r\nOldTop=0\r\n");
}

TEST_F(MainWindowTest, SaveInAReadOnlyFolderCreatesNoFileAndSaysWhere)
{
    // Taking away the folder's write permission stops new files in it. It is given back at the
    // end, because the temporary folder's contents cannot be removed without it.
    ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
    StartMainWindow();
    // Permission bits do not hold root back, so Save has to run without privileges for the refusal
    // to show in every environment.
    RunUnprivileged([&] {
        Save();
        return std::string();
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Unable to write to " + LayoutFile() + ".");
    EXPECT_EQ(::access(LayoutFile().c_str(), F_OK), -1) << "no file is created";
    ::chmod(Folder().c_str(), 0700);
}

TEST_F(MainWindowTest, SaveOntoAReadOnlyLayoutFileChangesNothing)
{
    const std::string before = "[PC]\r\nLeft=5\r\nTop=6\r\n";
    WriteFile(LayoutFile(), before);
    ASSERT_EQ(::chmod(LayoutFile().c_str(), 0444), 0);
    // The folder is opened to everyone so that the unprivileged Save can reach the file and only
    // the file's own mode stands in the way. It also means that putting a new file in place of the
    // old one would be possible, and the unchanged text shows that Save does not do so.
    ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
    StartMainWindow();
    RunUnprivileged([&] {
        Save();
        return std::string();
    });
    // Eight keys would be written, so a Save that went on after a failure would bring up more than
    // one box.
    ASSERT_EQ(boxes_.size(), 1u) << "Save stops at the first key";
    EXPECT_EQ(boxes_[0].text, "Unable to write to " + LayoutFile() + ".");
    EXPECT_EQ(ReadFile(LayoutFile()), before);
    ::chmod(Folder().c_str(), 0700);
}

TEST_F(MainWindowTest, LoadWithoutLayoutFilePutsAnUnnamedMarkerAtTheCorner)
{
    StartMainWindow();
    const int components = Form().ComponentCount();
    Load();
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(Markers().size(), 1u);
    TImage *marker = Markers()[0];
    EXPECT_EQ(marker->Name(), "");
    EXPECT_EQ((std::array{marker->Left(), marker->Top(), marker->Width(), marker->Height()}),
              (std::array{0, 0, 32, 32}));
    EXPECT_TRUE(marker->Stretch());
    EXPECT_FALSE(marker->Picture().Empty());
    // With all three handlers set the marker can be dragged like one made by Add.
    EXPECT_TRUE(marker->OnMouseDown && marker->OnMouseMove && marker->OnMouseUp);
    EXPECT_EQ(Form().ComponentCount(), components + 1) << "no label";
    EXPECT_EQ(Form().Controls(Form().ControlCount() - 1), marker);
}

TEST_F(MainWindowTest, LoadWithLeftButNoTop)
{
    // The missing Top counts as 0, while the Left that is there is still used.
    WriteFile(LayoutFile(), "[PC]\r\nLeft=77\r\n");
    StartMainWindow();
    Load();
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Markers()[0]->Left(), 77);
    EXPECT_EQ(Markers()[0]->Top(), 0);
}

TEST_F(MainWindowTest, EachLoadReadsTheFileAfresh)
{
    WriteFile(LayoutFile(), "[PC]\r\nLeft=10\r\nTop=20\r\n");
    StartMainWindow();
    Load();
    Load();
    WriteFile(LayoutFile(), "[PC]\r\nLeft=30\r\nTop=40\r\n");
    Load();
    const std::vector<TImage *> markers = Markers();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0]->Left(), 10);
    EXPECT_EQ(markers[1]->Left(), 10);
    EXPECT_EQ(markers[2]->Left(), 30);
    // The point lies in the first two markers, which both start at (10, 20), but not in the third,
    // which starts at (30, 40).
    EXPECT_EQ(Form().ControlAtPos(15, 25), markers[1]) << "the second lies on top of the first";
}

TEST_F(MainWindowTest, LoadAfterSavePutsTheMarkerOverTheDraggedOneInThisRunAndTheNext)
{
    StartMainWindow();
    AddAt("PC", 200, 150);
    // Moves by (53, -39), and the drop takes off 2 more: 200 + 53 - 2 = 251 and 150 - 39 - 2 =
    // 109.
    Drag({210, 160}, {263, 121});
    const int left = Marker("PC")->Left();
    const int top = Marker("PC")->Top();
    ASSERT_EQ(left, 251);
    ASSERT_EQ(top, 109);
    Save();
    Load();
    // Markers are listed from bottom to top, so the last is the one just loaded over the dragged
    // one.
    TImage *loaded = Markers().back();
    EXPECT_EQ(loaded->Left(), left);
    EXPECT_EQ(loaded->Top(), top);

    // Ends the first run but keeps the folder, so the next start finds the layout file that was
    // saved.
    TearDown();
    StartMainWindow();
    Load();
    // The layout file holds one place and no list of markers, so the marker added in the first run
    // does not come back.
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Markers()[0]->Left(), left);
    EXPECT_EQ(Markers()[0]->Top(), top);
    EXPECT_EQ(Form().Image1->Left(), left) << "the room picture takes the saved place at start-up";
    EXPECT_EQ(Form().Image1->Width(), 36);
}

TEST_F(MainWindowTest, LoadedMarkerIsDraggedLikeAnyOther)
{
    WriteFile(LayoutFile(), "[PC]\r\nLeft=50\r\nTop=50\r\n");
    StartMainWindow();
    Load();
    // 50 + 30 - 2 = 78 and 50 + 10 - 2 = 58.
    Drag({60, 60}, {90, 70});
    EXPECT_EQ(Markers()[0]->Left(), 78);
    EXPECT_EQ(Markers()[0]->Top(), 58);
    EXPECT_EQ(Markers()[0]->Parent(), &Form());
}

TEST_F(MainWindowTest, LoadWithoutBitmapLeavesNoControlBehind)
{
    StartMainWindow();
    // Removed only after the window has started, so that the failure comes from Load itself.
    ASSERT_EQ(std::remove(BitmapFile().c_str()), 0);
    const int components = Form().ComponentCount();
    Load();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Cannot open file " + BitmapFile() + ".");
    // The count is back where it was, so a marker whose picture cannot be read does not stay on
    // the form.
    EXPECT_EQ(Form().ComponentCount(), components);
}

// The program installed in the system's folders: the layout file beside it
// is read-only, and each user's copy stands in for it.
class InstalledMainWindowTest : public MainWindowTest {
protected:
    // The base goes first because the state home lies in its temporary folder. The variable is set
    // before any window starts, and its old value is copied into a string, since the pointer from
    // getenv need not outlast the setenv that follows.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (const char *old = std::getenv("XDG_STATE_HOME"))
            oldStateHome_ = old;
        ::setenv("XDG_STATE_HOME", StateHome().c_str(), 1);
    }
    // The program ends while the variable still points to the test's folder. An empty optional
    // means that the variable was not set before, so it is removed rather than set to an empty
    // text.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        if (oldStateHome_)
            ::setenv("XDG_STATE_HOME", oldStateHome_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // Where no test can write, and no file lies.
    static constexpr const char *kProgram = "/usr/lib/roomplan-window-test/roomplan";
    std::string StateHome() const { return Folder() + "/state"; }
    std::string UserCopy() const { return StateHome() + "/roomplan/roomplan.ini"; }

private:
    std::optional<std::string> oldStateHome_;
};

TEST_F(InstalledMainWindowTest, SaveGoesToTheUsersCopyAndTheNextRunReadsIt)
{
    StartMainWindowAs(kProgram);
    Save();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadFile(UserCopy()), "[PC]\r\nLeft=0\r\nTop=0\r\nWidth=185\r\nHeight=41\r\n"
                                    "OffsetX=0\r\nOffsetY=0\r\nOldLeft=0\r\nOldTop=0\r\n");
    struct stat folder {};
    ASSERT_EQ(::stat((StateHome() + "/roomplan").c_str(), &folder), 0);
    // The mask keeps the permission bits and drops the file type: the folder made for the copy is
    // open to its owner alone.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);

    // The qualified call passes over this class's own TearDown, which would put the old state home
    // back and hide the copy from the next run.
    MainWindowTest::TearDown(); // the window alone, keeping the state home
    StartMainWindowAs(kProgram);
    // Without a layout file the picture would have no size, so 185 x 41 shows that the user's copy
    // was read.
    EXPECT_EQ((std::array{Form().Image1->Left(), Form().Image1->Top(), Form().Image1->Width(),
                          Form().Image1->Height()}),
              (std::array{0, 0, 185, 41}))
        << "the room picture takes the saved place at start-up";
}

TEST_F(InstalledMainWindowTest, SaveThatCannotMakeTheCopySaysWhere)
{
    // A plain file where the state home should be keeps any folder from being made below it,
    // whatever the rights of the user running the test.
    WriteFile(StateHome(), "not a folder");
    StartMainWindowAs(kProgram);
    Save();
    ASSERT_EQ(boxes_.size(), 1u) << "Save stops at the first key";
    EXPECT_EQ(boxes_[0].text, "Unable to write to " + UserCopy() + ".");
}

TEST_F(InstalledMainWindowTest, ProgramElsewhereStillWritesBesideItself)
{
    // This start places the program in the temporary folder, which can be written to, so the state
    // home is not even created.
    StartMainWindow();
    Save();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_NE(ReadFile(LayoutFile()), "");
    EXPECT_EQ(::access(StateHome().c_str(), F_OK), -1);
}
