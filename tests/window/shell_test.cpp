// The designed window: its controls, focus and tab order, scrolling, the
// layout file read at start-up, and the destroy handler.

#include "main_window_fixture.h"

#include "controls/controls_p.h"
#include "forms/form_widget_p.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <new>

namespace {

struct DesignedButton {
    const char *name;
    const char *caption;
    int left;
    int tabOrder;
};

// The buttons stand 96 pixels apart, from 32 to 512, and their tab order follows their places from
// left to right. Top, width and height are the same for all six and are checked as constants in
// the test.
const DesignedButton kButtons[] = {
    {"Button1", "Add", 32, 0},   {"Button2", "Delete", 128, 1}, {"Button3", "Reset", 224, 2},
    {"Button4", "Save", 320, 3}, {"Button5", "Load", 416, 4},   {"Button6", "Close", 512, 5},
};

// The cast is unchecked, so it holds only for a form, whose native widget is a FormWidget.
FormWidget *NativeForm(TForm &form)
{
    return static_cast<FormWidget *>(NativeOf(form).widget());
}

} // namespace

TEST_F(MainWindowTest, WindowHasItsDesignedControls)
{
    StartMainWindow();
    EXPECT_EQ(Form().Caption(), "Form1");
    EXPECT_EQ(Window()->title(), "Form1");
    EXPECT_EQ((std::array{Form().Left(), Form().Top(), Form().Width(), Form().Height()}),
              (std::array{192, 107, 652, 511}));
    EXPECT_EQ(Form().Color(), clBtnFace);
    EXPECT_EQ(Form().Font().Name, "MS Sans Serif");
    EXPECT_EQ(Form().Font().Height, -11);

    for (const DesignedButton &designed : kButtons) {
        SCOPED_TRACE(designed.name);
        auto *button = dynamic_cast<TButton *>(Form().FindComponent(designed.name));
        // Stops here if the name is not found, since the checks below go through the pointer.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption(), designed.caption);
        EXPECT_EQ((std::array{button->Left(), button->Top(), button->Width(), button->Height()}),
                  (std::array{designed.left, 432, 75, 25}));
        EXPECT_EQ(button->TabOrder, designed.tabOrder);
        EXPECT_TRUE(NativeOf(*button).widget()->isVisible());
        // The native widget has the same numbers as the control as long as the form is not
        // scrolled.
        EXPECT_EQ(NativeOf(*button).widget()->geometry(), QRect(designed.left, 432, 75, 25));
    }

    TImage &room = *Form().Image1;
    EXPECT_FALSE(room.Visible());
    EXPECT_TRUE(room.Stretch());
    EXPECT_TRUE(room.Proportional());
    EXPECT_TRUE(room.Transparent());
    // The picture is loaded at its full size even though the control stays hidden.
    EXPECT_EQ(room.Picture().Width(), 640);
    EXPECT_EQ(room.Picture().Height(), 430);
    EXPECT_EQ(Form().ControlCount(), 8) << "the room picture, six buttons and the drag frame";
    EXPECT_EQ(Form().Controls(0), &room) << "the room picture is made first";
}

TEST_F(MainWindowTest, DragFrameStartsHiddenWithItsDefaults)
{
    StartMainWindow();
    TPanel &frame = Frame();
    EXPECT_EQ(frame.Parent(), &Form());
    EXPECT_EQ(frame.Owner(), &Form());
    EXPECT_FALSE(frame.Visible());
    EXPECT_FALSE(NativeOf(frame).widget()->isVisible());
    EXPECT_EQ((std::array{frame.Left(), frame.Top(), frame.Width(), frame.Height()}), (std::array{0, 0, 185, 41}));
    EXPECT_EQ(frame.BevelOuter(), bvLowered);
    EXPECT_EQ(frame.BevelInner(), bvLowered);
    EXPECT_EQ(frame.BevelWidth(), 1);
    EXPECT_EQ(frame.Caption(), "");
    EXPECT_EQ(frame.Name(), "");
    EXPECT_EQ(TForm1Probe::OldLeft(Form()), 0);
    EXPECT_EQ(TForm1Probe::OldTop(Form()), 0);
    EXPECT_EQ(TForm1Probe::StartX(Form()), 0);
    EXPECT_EQ(TForm1Probe::StartY(Form()), 0);
}

// The application does not clear a form's storage before its constructor
// runs: the drag state starts at zero by the members' own initialisers,
// whatever the storage held before.
TEST_F(MainWindowTest, DragStateStartsAtZeroInStorageThatHeldOtherBytes)
{
    StartMainWindow();
    // The second form is built in place of the global one for a while, so the real main window is
    // kept here and put back at the end; Form() and TearDown work through the global.
    TForm1 *const mainWindow = Form1;
    alignas(TForm1) unsigned char storage[sizeof(TForm1)];
    // Filled with bytes that are not zero, so a member without an initialiser would show up in the
    // checks below.
    std::memset(storage, 0xA5, sizeof storage);
    Form1 = reinterpret_cast<TForm1 *>(storage); // its constructor reaches its own window so
    TForm1 *second = ::new (storage) TForm1(nullptr);
    EXPECT_EQ(TForm1Probe::StartX(*second), 0);
    EXPECT_EQ(TForm1Probe::StartY(*second), 0);
    EXPECT_EQ(TForm1Probe::OldLeft(*second), 0);
    EXPECT_EQ(TForm1Probe::OldTop(*second), 0);
    EXPECT_EQ(TForm1Probe::DragFrame(*second)->Parent(), second);
    // The destroy handler runs before the destructor. The destructor is called by hand because the
    // form was placed in a local array, which must not be deleted.
    second->DoDestroy();
    second->~TForm1();
    Form1 = mainWindow;
}

TEST_F(MainWindowTest, RoomPictureTakesItsPlaceFromTheLayoutFile)
{
    // Numbers may be written in hexadecimal with a leading $ or x: $10 is 16 and x1f is 31. A text
    // with trailing letters, such as 12px, is no number and gives the default of 0.
    WriteFile(LayoutFile(), "[PC]\r\nLeft=$10\r\nTop=-15\r\nWidth=x1f\r\nHeight=12px\r\n");
    StartMainWindow();
    TImage &room = *Form().Image1;
    EXPECT_EQ((std::array{room.Left(), room.Top(), room.Width(), room.Height()}), (std::array{16, -15, 31, 0}));
}

TEST_F(MainWindowTest, WithoutLayoutFileTheRoomPictureIsEmptyAtTheCorner)
{
    StartMainWindow();
    TImage &room = *Form().Image1;
    EXPECT_EQ((std::array{room.Left(), room.Top(), room.Width(), room.Height()}), (std::array{0, 0, 0, 0}));
}

TEST_F(MainWindowTest, AddHasTheFocusAndTabGoesRoundTheButtons)
{
    StartMainWindow();
    Window()->requestActivate();
    // Qt has no focus widget for the program until one of its windows is active, so the checks
    // have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    EXPECT_EQ(QApplication::focusWidget(), NativeOf(*Form().Button1).widget());
    // Starts after the button that has the focus and ends with that button, so the last Tab shows
    // the step round from Close to Add.
    const std::vector<TButton *> order{Form().Button2, Form().Button3, Form().Button4,
                                       Form().Button5, Form().Button6, Form().Button1};
    for (TButton *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), NativeOf(*next).widget()) << "expected " << next->Caption();
    }
}

TEST_F(MainWindowTest, DeleteAndResetChangeNothing)
{
    StartMainWindow();
    AddAt("PC1", 10, 20);
    // Counted after the marker and its label were added, so any component that the two buttons
    // made or removed would change it.
    const int components = Form().ComponentCount();
    QTest::mouseClick(NativeOf(*Form().Button2).widget(), Qt::LeftButton);
    QTest::mouseClick(NativeOf(*Form().Button3).widget(), Qt::LeftButton);
    EXPECT_EQ(Form().ComponentCount(), components);
    EXPECT_EQ(Marker("PC1")->Left(), 10);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindowTest, ResizingTheWindowMovesNoControl)
{
    StartMainWindow();
    // Smaller than the buttons' places at (512, 432), so a layout that kept controls in view would
    // have to move them.
    NativeForm(Form())->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(Form().Button6->Left(), 512);
    EXPECT_EQ(Form().Button6->Top(), 432);
}

TEST_F(MainWindowTest, ShownControlsPastTheEdgeBringScrollBarsAndScrollingMovesEveryControl)
{
    StartMainWindow();
    FormWidget *window = NativeForm(Form());
    EXPECT_FALSE(window->horizontalBar()->isVisible());
    EXPECT_FALSE(window->verticalBar()->isVisible());

    AddAt("Far", 1000, 800);
    // The range ends at the marker's right edge: 1000 + 32 = 1032.
    EXPECT_EQ(Form().HorzScrollRange(), 1032);
    const TControl *label = dynamic_cast<TControl *>(Form().FindComponent("FarLabel"));
    EXPECT_EQ(Form().VertScrollRange(), 832 + label->Height()) << "the label under the marker reaches further";
    ASSERT_TRUE(window->horizontalBar()->isVisible());
    ASSERT_TRUE(window->verticalBar()->isVisible());
    // The bar can go as far as the part of the range that the client area does not show.
    EXPECT_EQ(window->horizontalBar()->maximum(), 1032 - Form().ClientWidth());

    window->horizontalBar()->setValue(100);
    window->verticalBar()->setValue(50);
    // Scrolling changes the controls' own positions, 1000 - 100 = 900 and 800 - 50 = 750, and not
    // only what is drawn.
    EXPECT_EQ(Marker("Far")->Left(), 900);
    EXPECT_EQ(Marker("Far")->Top(), 750);
    EXPECT_EQ(Form().Button1->Left(), 32 - 100);
    EXPECT_EQ(NativeOf(*Form().Button1).widget()->x(), 32 - 100);
    EXPECT_EQ(Form().Image1->Left(), -100) << "hidden controls move too";
    EXPECT_EQ(Frame().Left(), -100);
    // The marker's right edge is now at 932, so the range has to count the 100 scrolled pixels
    // back in.
    EXPECT_EQ(Form().HorzScrollRange(), 1032) << "scrolling leaves the range as it is";

    window->horizontalBar()->setValue(0);
    EXPECT_EQ(Marker("Far")->Left(), 1000);
}

TEST_F(MainWindowTest, HiddenAndNegativeControlsDoNotReachTheScrollRange)
{
    // Puts the room picture far past the edges; it is hidden, so it must not widen the range.
    WriteFile(LayoutFile(), "[PC]\r\nLeft=5000\r\nTop=5000\r\nWidth=100\r\nHeight=100\r\n");
    StartMainWindow();
    // A marker left of and above the corner does not widen the range either, so both bars stay
    // away.
    AddAt("Left", -500, -500);
    FormWidget *window = NativeForm(Form());
    EXPECT_FALSE(window->horizontalBar()->isVisible());
    EXPECT_FALSE(window->verticalBar()->isVisible());
    EXPECT_EQ(window->horizontalBar()->maximum(), 0);
}

TEST_F(MainWindowTest, ScrollRangeStaysSaneForTheLargestPositions)
{
    WriteFile(LayoutFile(), "[PC]\r\nLeft=2147483647\r\nTop=2147483647\r\nWidth=2147483647\r\nHeight=2147483647\r\n");
    StartMainWindow();
    AddAt("Edge", 2147483647, 2147483647);
    FormWidget *window = NativeForm(Form());
    // The marker's right edge lies 32 past the largest int, so the range is counted in 64 bits.
    EXPECT_EQ(Form().HorzScrollRange(), std::int64_t{2147483647} + 32);
    EXPECT_LE(window->horizontalBar()->maximum(), INT_MAX);
    // Scrolls to the very end and lets Qt deal with what follows, to show that moving the controls
    // that far raises no error.
    window->horizontalBar()->setValue(window->horizontalBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindowTest, DestroyHandlerDeletesTheFrameOnceWithTheMarkerInside)
{
    StartMainWindow();
    AddAt("Held", 100, 100);
    // Held without a release, so that the marker is inside the frame when the frame is deleted.
    Press({110, 110});
    ASSERT_EQ(Marker("Held")->Parent(), &Frame());
    Form().DoDestroy();
    EXPECT_EQ(TForm1Probe::DragFrame(Form()), nullptr);
    EXPECT_EQ(Marker("Held"), nullptr) << "destroyed with the frame it was in";
    // The label belongs to the window and not to the frame, so it outlives the marker.
    EXPECT_NE(Form().FindComponent("HeldLabel"), nullptr);
    // The first call left the frame pointer null, and a second one must find nothing left to
    // delete.
    Form().DoDestroy();
    EXPECT_EQ(TForm1Probe::DragFrame(Form()), nullptr);
}

TEST_F(MainWindowTest, CloseEndsTheEventLoop)
{
    StartMainWindow();
    QTest::mouseClick(NativeOf(*Form().Button6).widget(), Qt::LeftButton);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindowTest, CloseBoxTakesTheSamePathAsClose)
{
    StartMainWindow();
    // Asks the native window to close, as its close box does; the request ends the program instead
    // of hiding the window.
    NativeOf(Form()).widget()->close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(NativeOf(Form()).widget()->isVisible()) << "the window stays until the program ends";
}

TEST_F(MainWindowTest, RunShowsTheWindowByTheShowCommandAndDestroysItOnceAtTheEnd)
{
    struct Case {
        int showCommand;
        Qt::WindowState state;
    };
    const Case cases[] = {{SW_SHOWMAXIMIZED, Qt::WindowMaximized}, {SW_SHOWNORMAL, Qt::WindowNoState},
                          {SW_SHOWMINNOACTIVE, Qt::WindowMinimized}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.showCommand);
        StartMainWindow();
        // Starting the fixture has already shown the window; it is hidden again so that its state
        // comes from Run and the show command.
        Form().Hide();
        Application->SetShowCommand(c.showCommand);
        int destroyed = 0;
        // The form's own handler is kept and called from the counting one, so that the frame is
        // still deleted as usual.
        const TNotifyEvent formDestroy = Form().OnDestroy;
        Form().OnDestroy = [&](TObject *sender) {
            ++destroyed;
            formDestroy(sender);
        };
        Qt::WindowStates shownState;
        bool shown = false;
        // Queued now, so it runs as soon as Run's event loop takes events:
        // Run shows the window before it starts the loop.
        QTimer::singleShot(0, [&] {
            shown = NativeOf(Form()).widget()->isVisible();
            shownState = NativeOf(Form()).widget()->windowState();
            // Clicking Close is what lets Run return; without it the loop would go on waiting.
            QTest::mouseClick(NativeOf(*Form().Button6).widget(), Qt::LeftButton);
        });
        Application->Run();
        EXPECT_TRUE(shown);
        EXPECT_EQ(shownState, c.state);
        // Checked before TearDown, so the count shows that Run itself destroyed the form, and did
        // so once.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(Application->MainForm(), nullptr);
        // Each case needs a new application, so this one is ended here. The later call by
        // GoogleTest then finds nothing left to do.
        TearDown();
    }
}
