// Dragging markers through the window's real pointer event path.

#include "main_window_fixture.h"

#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/mouse_capture_p.h"
#include "vcl/mouse_capture.h"

#include <QApplication>
#include <QTest>

#include <climits>

namespace {

// The defaulted comparison covers all four numbers, and the stream operator lets GoogleTest print
// both rectangles when an expectation fails. In the macros a Rect literal needs parentheses, since
// the commas in its braces would otherwise split the arguments.
struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect &, const Rect &) = default;
    friend std::ostream &operator<<(std::ostream &os, const Rect &r)
    {
        return os << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
    }
};

// Positions count from the control's parent, so a marker's numbers change when it goes into the
// frame even though it stays in place on the screen.
Rect Bounds(const TControl &c)
{
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

} // namespace

TEST_F(MainWindowTest, PressPutsTheMarkerIntoTheShownFrameWithoutMovingIt)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    TImage *marker = Marker("PC");
    Press({110, 75});
    EXPECT_TRUE(Frame().Visible());
    EXPECT_TRUE(NativeOf(Frame()).widget()->isVisible());
    // The frame starts 2 pixels up and left of the marker, 100 - 2 = 98 and 60 - 2 = 58, and is 4
    // wider and 15 higher than its 32 x 32.
    EXPECT_EQ(Bounds(Frame()), (Rect{98, 58, 36, 47}));
    EXPECT_EQ(marker->Parent(), &Frame());
    EXPECT_EQ(Bounds(*marker), (Rect{2, 2, 32, 32}));
    EXPECT_EQ(marker->ScreenOrigin().X, Form().ClientOrigin().X + 100) << "the marker stays where it was shown";
    // The start point is kept relative to the marker: 110 - 100 = 10 and 75 - 60 = 15.
    EXPECT_EQ(TForm1Probe::StartX(Form()), 10);
    EXPECT_EQ(TForm1Probe::StartY(Form()), 15);
    EXPECT_EQ(GetCapture(), &Frame());
    Release({110, 75});
}

TEST_F(MainWindowTest, FrameFollowsThePointerAndTheMarkerSettlesAtItsCorner)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    TImage *marker = Marker("PC");
    Press({110, 75});
    MoveTo({130, 80});
    // The frame moves by as much as the pointer has since the press: 98 + 20 = 118 and 58 + 5 =
    // 63.
    EXPECT_EQ(Bounds(Frame()), (Rect{118, 63, 36, 47}));
    MoveTo({160, 105});
    EXPECT_EQ(Bounds(Frame()), (Rect{148, 88, 36, 47}));
    Release({160, 105});
    EXPECT_FALSE(Frame().Visible());
    EXPECT_EQ(marker->Parent(), &Form());
    // The marker takes the frame's corner, not its own place inside the frame, which would be
    // (150, 90).
    EXPECT_EQ(Bounds(*marker), (Rect{148, 88, 32, 32})) << "moved by the pointer's (50, 30), less 2";
    EXPECT_EQ(Bounds(Frame()), (Rect{148, 88, 36, 47})) << "the hidden frame keeps the drag's geometry";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Form().FindComponent("PCLabel") != nullptr, true);
    EXPECT_EQ(dynamic_cast<TControl *>(Form().FindComponent("PCLabel"))->Left(), 100) << "the label stays";
}

TEST_F(MainWindowTest, ClickWithoutMovementMovesTwoPixelsUpAndLeftEachTime)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    TImage *marker = Marker("PC");
    for (int i = 0; i < 10; ++i) {
        // The point is worked out anew each round because the marker has moved; ten rounds of 2
        // pixels take it from 100 to 80 and from 60 to 40.
        const QPoint at(marker->Left() + 16, marker->Top() + 16);
        Press(at);
        Release(at);
    }
    EXPECT_EQ(marker->Left(), 80);
    EXPECT_EQ(marker->Top(), 40);
}

TEST_F(MainWindowTest, DoubleClickIsTwoPressesOnTheMarker)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    // After the first press and release the marker is at (98, 58), which still covers (116, 76),
    // so the second press hits it too and brings it to (96, 56).
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(116, 76));
    EXPECT_EQ(Marker("PC")->Left(), 96);
    EXPECT_EQ(Marker("PC")->Top(), 56);
}

TEST_F(MainWindowTest, DragGoesOnOutsideTheWindowAndDropsWithoutClamping)
{
    StartMainWindow();
    AddAt("PC", 20, 20);
    Press({30, 30});
    MoveTo({-200, -100});
    MoveTo({-300, -150});
    // The pointer has gone (-330, -180) since the press and the frame started at (18, 18), so it
    // reaches 18 - 330 = -312 and 18 - 180 = -162.
    EXPECT_EQ(Bounds(Frame()), (Rect{-312, -162, 36, 47}));
    Release({-300, -150});
    EXPECT_EQ(Marker("PC")->Left(), -312);
    EXPECT_EQ(Marker("PC")->Top(), -162);
    EXPECT_EQ(Form().ControlAtPos(5, 5), nullptr) << "a marker dropped outside can no longer be pressed";
}

TEST_F(MainWindowTest, DroppedMarkerLiesOnTopOfTheOthers)
{
    StartMainWindow();
    AddAt("Under", 100, 100);
    AddAt("Over", 200, 100);
    Drag({116, 116}, {216, 116});
    EXPECT_EQ(Marker("Under")->Left(), 198);
    EXPECT_EQ(Form().Controls(Form().ControlCount() - 1), Marker("Under"));
    // Both markers cover this point, one from x = 198 and the other from x = 200, so the answer
    // depends on the stacking order alone.
    EXPECT_EQ(Form().ControlAtPos(210, 110), Marker("Under"));
}

TEST_F(MainWindowTest, ReleaseWithoutDragChangesNothing)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Release({110, 70});
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{100, 60, 32, 32}));
    // This is the frame's size before a first drag, so the release has not touched it.
    EXPECT_EQ(Bounds(Frame()), (Rect{0, 0, 185, 41}));
    EXPECT_EQ(Marker("PC")->Parent(), &Form());
}

TEST_F(MainWindowTest, MoveWithLeftButtonHeldShiftsTheHiddenFrameWhenNoDragIsUnderWay)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    // As if the button was pressed outside the program: the move reaches the
    // marker with the left button held and no drag under way.
    MouseInput move;
    move.kind = MouseInput::Move;
    move.shift = TShiftState{ssLeft};
    const TPoint origin = Form().ClientOrigin();
    move.screen = {origin.X + 110, origin.Y + 70};
    TControl *captured = nullptr;
    DeliverMouse(&Form(), move);
    captured = GetCaptureControl();
    EXPECT_EQ(captured, nullptr);
    // With no press before it, StartX and StartY are still 0, so the pointer's place within the
    // marker, 110 - 100 = 10 and 70 - 60 = 10, becomes the whole shift.
    EXPECT_EQ(Bounds(Frame()), (Rect{10, 10, 185, 41})) << "shifted by X - StartX and Y - StartY";
    EXPECT_FALSE(Frame().Visible());
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{100, 60, 32, 32}));
}

TEST_F(MainWindowTest, OtherButtonsDoNotReachTheMarkerDuringADrag)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Press({110, 70});
    MoveTo({150, 90});
    Press({150, 90}, Qt::RightButton);
    EXPECT_EQ(Bounds(Frame()), (Rect{138, 78, 36, 47})) << "the frame did not jump to the corner";
    Release({150, 90}, Qt::RightButton);
    EXPECT_TRUE(Frame().Visible()) << "the right release does not end the left drag";
    Release({150, 90});
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{138, 78, 32, 32}));
}

TEST_F(MainWindowTest, RightButtonPressStartsADragThatItsReleaseEnds)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Press({110, 70}, Qt::RightButton);
    EXPECT_TRUE(Frame().Visible());
    MoveTo({150, 90});
    EXPECT_EQ(Bounds(Frame()), (Rect{98, 58, 36, 47})) << "moves act only with the left button held";
    Release({150, 90}, Qt::RightButton);
    EXPECT_FALSE(Frame().Visible());
    // Since the move was ignored, the drop only takes off the 2 pixels, as a click without
    // movement does.
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{98, 58, 32, 32}));
}

TEST_F(MainWindowTest, LostCaptureEndsTheDragAsAReleaseWould)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Press({110, 70});
    MoveTo({130, 80});
    CancelCapture();
    EXPECT_FALSE(Frame().Visible());
    EXPECT_EQ(Marker("PC")->Parent(), &Form());
    // The drop uses the place reached by the last move: 100 + 20 - 2 = 118 and 60 + 10 - 2 = 68.
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{118, 68, 32, 32}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MainWindowTest, AnErrorDuringADragReleasesTheCaptureBeforeTheBox)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Press({110, 70});
    ASSERT_EQ(GetCapture(), &Frame());
    // Starts as true, so only a presenter that has run and found both captures gone can turn it to
    // false.
    bool capturedAtBox = true;
    ApplicationTesting::SetMessageBoxPresenter(*Application, [&](const String &, const String &text) {
        capturedAtBox = GetCapture() != nullptr || GetCaptureControl() != nullptr;
        boxes_.push_back({"", text});
    });
    GuardEvent([] { throw Exception("Stopped while dragging"); });
    ASSERT_EQ(boxes_.size(), 1u);
    // The report adds the full stop; the exception was thrown without one.
    EXPECT_EQ(boxes_[0].text, "Stopped while dragging.");
    EXPECT_FALSE(capturedAtBox);
    EXPECT_EQ(Marker("PC")->Parent(), &Form()) << "no marker is left inside the frame";
}

TEST_F(MainWindowTest, DragsWrapAroundAtTheEdgesOfTheRange)
{
    StartMainWindow();
    AddAt("PC", INT_MIN, INT_MIN);
    // The marker lies far outside; press it through the layer as the window
    // system would deliver a press there.
    MouseInput press;
    press.kind = MouseInput::Press;
    press.shift = TShiftState{ssLeft};
    const TPoint origin = Form().ClientOrigin();
    // Summed in 64 bits, so that adding an origin to INT_MIN cannot overflow on the way.
    press.screen = {origin.X + std::int64_t{INT_MIN} + 5, origin.Y + std::int64_t{INT_MIN} + 5};
    DeliverMouse(&Form(), press);
    EXPECT_EQ(Frame().Left(), INT_MAX - 1) << "INT_MIN - 2 wraps";
    // The release repeats the place of the press, and its empty shift state says that no button is
    // held any more.
    MouseInput release = press;
    release.kind = MouseInput::Release;
    release.shift = {};
    DeliverMouse(&Form(), release);
    EXPECT_EQ(Marker("PC")->Left(), INT_MAX - 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindowTest, ProgramLosingThePointerToAnotherEndsTheDrag)
{
    StartMainWindow();
    AddAt("PC", 100, 60);
    Press({110, 70});
    MoveTo({120, 75});
    // Qt's own signal is emitted by hand, which needs no second program to take the pointer away.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(Frame().Visible());
    EXPECT_EQ(Marker("PC")->Parent(), &Form());
    EXPECT_EQ(Bounds(*Marker("PC")), (Rect{108, 63, 32, 32}));
}
