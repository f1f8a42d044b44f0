// Control geometry, stacking order on a parent and hit-testing of drawn
// controls, including positions at the ends of the 32-bit range.
#include "controls/controls_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "painting/colors_p.h"
#include "vcl/controls.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/mouse_capture.h"
#include "vcl/panels.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Points are passed as 64-bit numbers, so hit-testing can be asked about places no control
// reaches. These are the outermost of them.
constexpr std::int64_t kInt64Max = INT64_MAX;
constexpr std::int64_t kInt64Min = INT64_MIN;

// The fields stand in the order SetBounds takes them. Sizes may be negative, and left + width need
// not fit in an int.
struct Bounds {
    int left, top, width, height;
};

// Mixes empty, negative and overflowing rectangles; the third ends at twice INT_MAX.
// PaintingClipsControlsFarOutside picks rows by width 0 and left 1, so a new row has to suit that
// filter too.
const Bounds kExtremeBounds[] = {
    {0, 0, 0, 0},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    {INT_MIN, INT_MAX, INT_MIN, INT_MIN},
    {-5, -7, -1, -32},
    {1, 33, 32, 32},
};

// Nothing may be clamped, swapped or normalised: each number must come back as it was set, both
// through the single setters and through SetBounds.
void ExpectReadBack(TControl &control)
{
    for (const Bounds &b : kExtremeBounds) {
        control.SetLeft(b.left);
        control.SetTop(b.top);
        control.SetWidth(b.width);
        control.SetHeight(b.height);
        EXPECT_EQ(control.Left(), b.left);
        EXPECT_EQ(control.Top(), b.top);
        EXPECT_EQ(control.Width(), b.width);
        EXPECT_EQ(control.Height(), b.height);
        // Passes the four values in reverse, so each field also takes numbers meant for another.
        // {-5, -7, -1, -32} becomes left -32, top -1, width -7 and height -5.
        control.SetBounds(b.height, b.width, b.top, b.left);
        EXPECT_EQ(control.Left(), b.height);
        EXPECT_EQ(control.Top(), b.width);
        EXPECT_EQ(control.Width(), b.top);
        EXPECT_EQ(control.Height(), b.left);
    }
}

TEST(Geometry, FreshControlsHaveTheirDesignedDefaults)
{
    TImage image(nullptr);
    EXPECT_EQ(image.Left(), 0);
    EXPECT_EQ(image.Top(), 0);
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_TRUE(image.Visible());
    TPanel panel(nullptr);
    EXPECT_EQ(panel.Width(), 185);
    EXPECT_EQ(panel.Height(), 41);
}

TEST(Geometry, DrawnControlOnAShownFormReadsBackExactly)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    // Shown before any child is added, so each later change of bounds acts on a live window.
    form.Show();
    auto *image = new TImage(&form);
    image->SetParent(&form);
    ExpectReadBack(*image);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    // Set before the bounds, since a new caption can resize a label. Automatic sizing stays on,
    // and explicit sizes must hold all the same.
    label->SetCaption("PC1");
    ExpectReadBack(*label);
}

TEST(Geometry, WindowedControlOnAShownFormReadsBackExactly)
{
    // Its native widget cannot go as far out; the control's own numbers
    // stay as set.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    ExpectReadBack(*panel);
}

TEST(Geometry, ControlWithoutParentReadsBackExactly)
{
    TImage image(nullptr);
    ExpectReadBack(image);
}

TEST(Geometry, ScreenOriginIsExactFarOutside)
{
    TPanel panel(nullptr);
    panel.SetBounds(INT_MAX, INT_MIN, 10, 10);
    auto *image = new TImage(&panel);
    image->SetParent(&panel);
    image->SetBounds(INT_MAX, INT_MIN, 32, 32);
    const TPoint origin = image->ScreenOrigin();
    // The panel's offset and the picture's add up to 4294967294 across and -4294967296 down.
    // Neither fits in an int, so the sum has to be made in 64 bits.
    EXPECT_EQ(origin.X, std::int64_t{INT_MAX} * 2);
    EXPECT_EQ(origin.Y, std::int64_t{INT_MIN} * 2);
}

// Automatic sizing goes off before the caption and bounds are set, so the label keeps exactly the
// given rectangle and fills it with its colour.
TLabel *OpaqueLabel(TWinControl &parent, const Bounds &b, TColor color)
{
    auto *label = new TLabel(&parent);
    label->SetParent(&parent);
    label->SetAutoSize(false);
    label->SetCaption("W");
    label->SetColor(color);
    label->SetBounds(b.left, b.top, b.width, b.height);
    return label;
}

TEST(Geometry, PaintingClipsControlsFarOutside)
{
    TForm form(nullptr);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    // Without a bevel the outermost pixels show only the children and the face colour, which the
    // checks at the corners need.
    panel->SetBevelOuter(bvNone);
    // Lies at the bottom and ends at -5 + 20 = 15, so pixel 14 is its last and 15 already shows
    // the panel.
    OpaqueLabel(*panel, {-5, -5, 20, 20}, clBlack);
    // White labels go on top of the black one, so a rectangle that wrapped round into view could
    // cover the pixels tested below. The filter drops the empty row and the ordinary one, which
    // really would show on the panel.
    for (const Bounds &b : kExtremeBounds)
        if (b.width != 0 && b.left != 1)
            OpaqueLabel(*panel, b, clWhite);
    // grab() renders the widget into a picture, so the form need not be shown.
    const QImage shot = NativeOf(*panel).widget()->grab().toImage();
    // The panel has its default size, 185 by 41, which makes (184, 40) its last pixel.
    ASSERT_EQ(shot.width(), 185);
    EXPECT_EQ(shot.pixelColor(0, 0), ColorToQColor(clBlack));
    EXPECT_EQ(shot.pixelColor(14, 14), ColorToQColor(clBlack));
    EXPECT_EQ(shot.pixelColor(15, 15), ColorToQColor(clBtnFace));
    EXPECT_EQ(shot.pixelColor(184, 40), ColorToQColor(clBtnFace));
}

// Stacking order ----------------------------------------------------------

std::vector<TControl *> Order(const TWinControl &parent)
{
    // Index 0 is the bottom of the stack; a control further on lies above the ones before it.
    std::vector<TControl *> order;
    for (int i = 0; i < parent.ControlCount(); ++i)
        order.push_back(parent.Controls(i));
    return order;
}

class Stacking : public ::testing::Test {
protected:
    // The frame is created by its member initialiser, before the pictures, yet gets its parent
    // last. The order tested is therefore that of the SetParent calls, not of creation.
    Stacking()
    {
        for (TImage *&image : images) {
            image = new TImage(&form);
            image->SetParent(&form);
        }
        frame->SetParent(&form);
    }

    // Has to stay the first member: the frame's initialiser passes its address. The form owns all
    // four controls and destroys them.
    TForm form{nullptr};
    TImage *images[3] = {};
    TPanel *frame = new TPanel(&form);
};

TEST_F(Stacking, ChildrenKeepTheOrderTheyCameIn)
{
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[0], images[1], images[2], frame}));
    for (TImage *image : images)
        EXPECT_EQ(image->Parent(), &form);
}

TEST_F(Stacking, ComingBackPutsAControlLast)
{
    // Taking the parent away leaves the picture alive, since the form still owns it.
    images[0]->SetParent(nullptr);
    EXPECT_EQ(images[0]->Parent(), nullptr);
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[1], images[2], frame}));
    images[0]->SetParent(&form);
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[1], images[2], frame, images[0]}));
}

TEST_F(Stacking, MovingToAnotherParentAndBack)
{
    auto *inside = new TImage(&form);
    inside->SetParent(frame);
    images[1]->SetParent(frame);
    EXPECT_EQ(Order(*frame), (std::vector<TControl *>{inside, images[1]}));
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[0], images[2], frame}));
    // It comes back at the end, not in its old place between the other two pictures.
    images[1]->SetParent(&form);
    EXPECT_EQ(Order(*frame), std::vector<TControl *>{inside});
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[0], images[2], frame, images[1]}));
}

TEST_F(Stacking, SameParentAgainKeepsThePlace)
{
    // Must do nothing at all: taking the picture out and adding it again would move it behind the
    // frame.
    images[0]->SetParent(&form);
    EXPECT_EQ(Order(form), (std::vector<TControl *>{images[0], images[1], images[2], frame}));
}

TEST_F(Stacking, PositionSurvivesReparenting)
{
    images[2]->SetBounds(-5, INT_MAX, 32, 32);
    images[2]->SetParent(frame);
    images[2]->SetParent(&form);
    EXPECT_EQ(images[2]->Left(), -5);
    EXPECT_EQ(images[2]->Top(), INT_MAX);
    EXPECT_EQ(images[2]->Width(), 32);
}

// Hit-testing and pointer capture ------------------------------------------------------------

class HitTest : public ::testing::Test {
protected:
    // Each new picture lies above those added earlier. The panel is never shown, so these tests
    // need no window.
    TImage *Add(int left, int top, int width, int height)
    {
        auto *image = new TImage(&panel);
        image->SetParent(&panel);
        image->SetBounds(left, top, width, height);
        return image;
    }

    TPanel panel{nullptr};
};

TEST_F(HitTest, TopmostVisibleDrawnControlUnderThePoint)
{
    // The lower picture covers 0 to 104 and the upper one 50 to 81 on both axes, so (60, 60) lies
    // in both and (10, 10) in the lower alone.
    TImage *lower = Add(0, 0, 105, 105);
    TImage *upper = Add(50, 50, 32, 32);
    EXPECT_EQ(panel.ControlAtPos(60, 60), upper);
    EXPECT_EQ(panel.ControlAtPos(10, 10), lower);
    EXPECT_EQ(panel.ControlAtPos(200, 200), nullptr);
    upper->Hide();
    EXPECT_EQ(panel.ControlAtPos(60, 60), lower);
    lower->Hide();
    EXPECT_EQ(panel.ControlAtPos(60, 60), nullptr);
    // Hiding and showing leaves the place in the stack alone, and a shown control is found again
    // although the one below stays hidden.
    upper->Show();
    EXPECT_EQ(panel.ControlAtPos(60, 60), upper);
}

TEST_F(HitTest, LabelsAreHitToo)
{
    TImage *marker = Add(0, 0, 32, 32);
    auto *label = new TLabel(&panel);
    label->SetParent(&panel);
    label->SetAutoSize(false);
    // Covers rows 20 to 32 and so overlaps the marker from row 20 on: at (5, 25) the label, added
    // later, wins.
    label->SetBounds(0, 20, 40, 13);
    EXPECT_EQ(panel.ControlAtPos(5, 25), label);
    EXPECT_EQ(panel.ControlAtPos(5, 5), marker);
}

TEST_F(HitTest, WindowedChildrenAreNotDrawnControls)
{
    TImage *image = Add(0, 0, 50, 50);
    auto *inner = new TPanel(&panel);
    // The inner panel comes later and covers the same square, yet the picture is found: windowed
    // children are passed over and do not block what lies under them.
    inner->SetParent(&panel);
    inner->SetBounds(0, 0, 50, 50);
    EXPECT_EQ(panel.ControlAtPos(10, 10), image);
}

TEST_F(HitTest, RightAndBottomEdgesAreOutside)
{
    // Columns 10 to 41 and rows 20 to 51 belong to the picture; left + width = 42 is the first
    // column outside.
    TImage *image = Add(10, 20, 32, 32);
    EXPECT_EQ(panel.ControlAtPos(10, 20), image);
    EXPECT_EQ(panel.ControlAtPos(41, 51), image);
    EXPECT_EQ(panel.ControlAtPos(42, 51), nullptr);
    EXPECT_EQ(panel.ControlAtPos(41, 52), nullptr);
    EXPECT_EQ(panel.ControlAtPos(9, 20), nullptr);
    EXPECT_EQ(panel.ControlAtPos(10, 19), nullptr);
}

TEST_F(HitTest, EmptyAndNegativeSizesAreNeverHit)
{
    Add(10, 10, 0, 32);
    Add(10, 10, 32, 0);
    // If a negative size were turned round, this one would cover -22 to 9, and the probes at 0 and
    // 9 would hit it.
    Add(10, 10, -32, -32);
    Add(10, 10, INT_MIN, INT_MIN);
    for (std::int64_t x : {-30, 0, 9, 10, 11, 41})
        EXPECT_EQ(panel.ControlAtPos(x, x), nullptr) << x;
}

TEST_F(HitTest, ExtremePositionsDoNotOverflow)
{
    TImage *farRight = Add(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    TImage *farLeft = Add(INT_MIN, INT_MIN, 32, 32);
    TImage *spanning = Add(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The last point inside farRight: its edge lies at INT_MAX + INT_MAX, which is itself outside.
    const std::int64_t beyond = std::int64_t{INT_MAX} * 2 - 1;
    EXPECT_EQ(panel.ControlAtPos(INT_MAX, INT_MAX), farRight);
    EXPECT_EQ(panel.ControlAtPos(beyond, beyond), farRight);
    EXPECT_EQ(panel.ControlAtPos(beyond + 1, beyond + 1), nullptr);
    // farLeft starts at the same corner, but spanning was added after it and lies on top.
    EXPECT_EQ(panel.ControlAtPos(INT_MIN, INT_MIN), spanning);
    EXPECT_EQ(panel.ControlAtPos(std::int64_t{INT_MIN} + 40, std::int64_t{INT_MIN} + 40), spanning);
    // spanning ends at INT_MIN + INT_MAX = -1, so -2 is its last column and row.
    EXPECT_EQ(panel.ControlAtPos(-2, -2), spanning);
    EXPECT_EQ(panel.ControlAtPos(-1, -1), nullptr);
    spanning->Hide();
    // With spanning hidden farLeft shows through; 32 wide, it has its last column at INT_MIN + 31.
    EXPECT_EQ(panel.ControlAtPos(std::int64_t{INT_MIN} + 31, std::int64_t{INT_MIN}), farLeft);
    // Even 64-bit arithmetic can overflow here: kInt64Min less a left of INT_MAX does not fit.
    // These points must simply miss.
    for (std::int64_t v : {kInt64Min, kInt64Max, kInt64Min + 1, kInt64Max - 1})
        EXPECT_EQ(panel.ControlAtPos(v, v), nullptr) << v;
    // One coordinate lies within farRight while the other is far off, so each axis has to be
    // tested by itself.
    EXPECT_EQ(panel.ControlAtPos(kInt64Min, INT_MAX), nullptr);
    EXPECT_EQ(panel.ControlAtPos(INT_MAX, kInt64Max), nullptr);
}

TEST(PointerCapture, PressGoesToTheTopmostControlAndCapturesIt)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *frame = new TPanel(&form);
    frame->SetParent(&form);
    frame->SetBounds(10, 10, 200, 150);
    auto *lower = new TImage(&form);
    lower->SetParent(frame);
    lower->SetBounds(0, 0, 105, 105);
    auto *upper = new TImage(&form);
    upper->SetParent(frame);
    upper->SetBounds(20, 20, 32, 32);
    form.Show();

    std::vector<String> got;
    // Makes a handler that notes a label and the position it is given. It keeps a reference to
    // got, which must outlive the controls' use of it, and a pointer to the label, which is a
    // literal.
    auto record = [&](const char *what) {
        return [&got, what](TObject *, TMouseButton, TShiftState, int x, int y) {
            got.push_back(String(what) + " " + IntToStr(x) + "," + IntToStr(y));
        };
    };
    lower->OnMouseDown = record("lower down");
    upper->OnMouseDown = record("upper down");
    upper->OnMouseUp = record("upper up");
    upper->OnMouseMove = [&](TObject *, TShiftState, int x, int y) {
        got.push_back("upper move " + IntToStr(x) + "," + IntToStr(y));
    };

    // Events carry screen positions, so offsets are taken from the control's own origin and the
    // test need not know where the form stands.
    const TPoint at = upper->ScreenOrigin();
    // Sent to the frame, the windowed parent, which has to find the drawn child itself. Both
    // pictures lie under the point, and a "lower down" entry would show that the wrong one got it.
    DeliverMouse(frame, {MouseInput::Press, mbLeft, {ssLeft}, {at.X + 3, at.Y + 4}});
    EXPECT_EQ(GetCaptureControl(), upper);
    // Held, the pointer leaves the control and even the frame: the moves
    // and the release still reach it, relative to it.
    DeliverMouse(frame, {MouseInput::Move, mbLeft, {ssLeft}, {at.X - 100, at.Y + 500}});
    DeliverMouse(frame, {MouseInput::Release, mbLeft, {}, {at.X - 100, at.Y + 500}});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(got, (std::vector<String>{"upper down 3,4", "upper move -100,500", "upper up -100,500"}));
}

TEST(PointerCapture, DestroyedHolderGivesUpTheCapture)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *frame = new TPanel(&form);
    frame->SetParent(&form);
    auto *image = new TImage(&form);
    image->SetParent(frame);
    image->SetBounds(0, 0, 32, 32);
    form.Show();
    // Runs during the press and captures the frame as well, so that a control capture and a window
    // capture are held at once.
    image->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { SetCapture(frame->Handle()); };
    const TPoint at = image->ScreenOrigin();
    DeliverMouse(frame, {MouseInput::Press, mbLeft, {ssLeft}, {at.X + 1, at.Y + 1}});
    ASSERT_EQ(GetCaptureControl(), image);
    ASSERT_EQ(GetCapture(), frame);
    delete image;
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // Ends the frame's own capture, so that the next part starts with none held.
    CancelCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Now the holder is the windowed control itself, and deleting it must release the capture
    // without any call to cancel.
    SetCapture(frame->Handle());
    delete frame;
    EXPECT_EQ(GetCapture(), nullptr);
    // Qt keeps its own record of the widget that grabs the mouse, so that is checked beside the
    // library's answer.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

} // namespace
