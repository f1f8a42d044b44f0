// Which parts of a surface are painted again when the controls on it come,
// go, move or change: what its paint events receive and what of that it
// draws again through its controls, which is all of it: the window's
// backing store is the one picture of what was drawn. Where a control
// stood and where it stands, nothing else.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "controls/surface_widget_p.h"
#include "painting/canvas_p.h"
#include "painting/repaint_manager_p.h"
#include "settle.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"

#include <QPainter>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Regions as a list of rectangles, for the failure messages.
static void PrintTo(const QRegion &region, std::ostream *os)
{
    *os << "{";
    for (const QRect &r : region)
        *os << " (" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    *os << " }";
}

namespace {

// The regions of the paint events a widget receives while it lives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget *widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintRecorder() override { widget_->removeEventFilter(this); }

    const QRegion &Painted() const { return painted_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QWidget *widget_;
    QRegion painted_;
};

// A drawn control under everything else on a panel, covering it, that
// records where the panel draws its controls again: each time it is drawn,
// the area its painter is clipped to.
class RedrawProbe : public TGraphicControl {
public:
    explicit RedrawProbe(TWinControl *panel) : TGraphicControl(panel)
    {
        SetParent(panel);
        SetBounds(0, 0, panel->Width(), panel->Height());
    }
    void Paint(TCanvas &canvas) override { redrawn += canvas.Painter().clipRegion(); }

    QRegion redrawn;
};

// A shown form with two panels; markers with a picture on them. The markers
// let what lies under them show through, so that the probe under them sees
// every area drawn again.
class World {
public:
    World()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 30));
        picture_ = (dir_.path() + "/marker.bmp").toStdString();
        image.save(QString::fromStdString(picture_), "BMP");

        form.SetBounds(0, 0, 400, 320);
        panel->SetParent(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(10, 10, 300, 200);
        other->SetParent(&form);
        other->SetBevelOuter(bvNone);
        other->SetBounds(10, 220, 300, 80);
        probe = new RedrawProbe(panel);
        form.Show();
        exposed = QTest::qWaitForWindowExposed(NativeOf(form).widget()->windowHandle());
        Settle();
    }

    TImage *Marker(TWinControl *parent, int left, int top)
    {
        auto *marker = new TImage(&form);
        marker->SetParent(parent);
        marker->SetBounds(left, top, 32, 32);
        marker->LoadPicture(picture_);
        marker->SetStretch(true);
        marker->SetProportional(true);
        return marker;
    }

    TForm form{nullptr};
    TPanel *panel = new TPanel(&form);
    TPanel *other = new TPanel(&form);
    RedrawProbe *probe = nullptr;
    TImage *marker = nullptr;
    TLabel *label = nullptr;
    TPanel *frame = nullptr;
    bool exposed = false;

private:
    QTemporaryDir dir_;
    std::string picture_;
};

struct RepaintCase {
    const char *name;
    // Puts controls in place; the surfaces have painted them when the
    // change comes.
    std::function<void(World &)> before;
    std::function<void(World &)> change;
    // Where the panel's surface paints again, in its own coordinates.
    QRegion painted;
    // What of that it draws again through its controls; the same unless
    // said otherwise (nothing here says otherwise: every painted pixel is
    // drawn again).
    std::optional<QRegion> redrawn = std::nullopt;
};

void PrintTo(const RepaintCase &c, std::ostream *os)
{
    *os << c.name;
}

QRegion Rects(std::initializer_list<QRect> rects)
{
    QRegion region;
    for (const QRect &r : rects)
        region += r;
    return region;
}

const RepaintCase kRepaintCases[] = {
    {"MoveRepaintsWhereItWasAndWhereItIs", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->SetBounds(100, 50, 32, 32); }, Rects({{20, 30, 32, 32}, {100, 50, 32, 32}})},
    {"ShortMoveRepaintsBothOverlappingRectangles", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->SetLeft(24); }, Rects({{20, 30, 36, 32}})},
    {"EachPlaceOfMovesBetweenTwoPaints", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) {
         w.marker->SetLeft(100);
         w.marker->SetTop(120);
     },
     // The place it passed through too: Qt was asked to draw it again
     // when the control came there.
     Rects({{20, 30, 32, 32}, {100, 30, 32, 32}, {100, 120, 32, 32}})},
    {"GrowingRepaintsTheLargerRectangle", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->SetWidth(64); }, Rects({{20, 30, 64, 32}})},
    {"HidingRepaintsWhereItWas", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->Hide(); }, Rects({{20, 30, 32, 32}})},
    {"ShowingRepaintsWhereItIs",
     [](World &w) {
         w.marker = w.Marker(w.panel, 20, 30);
         w.marker->Hide();
     },
     [](World &w) { w.marker->Show(); }, Rects({{20, 30, 32, 32}})},
    {"HiddenControlMovesUnseen",
     [](World &w) {
         w.marker = w.Marker(w.panel, 20, 30);
         w.marker->Hide();
     },
     [](World &w) { w.marker->SetBounds(100, 50, 32, 32); }, QRegion()},
    {"NewPictureRepaintsItsRectangle", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->SetCenter(true); }, Rects({{20, 30, 32, 32}})},
    {"PicturelessControlComesAndMovesUnseen", [](World &) {},
     [](World &w) {
         auto *empty = new TImage(&w.form);
         empty->SetParent(w.panel);
         empty->SetBounds(40, 40, 32, 32);
     },
     QRegion()},
    {"ItsPictureArrivingRepaintsWhereItIs", [](World &) {},
     [](World &w) { w.Marker(w.panel, 40, 40); }, Rects({{40, 40, 32, 32}})},
    {"LeavingForAnotherParentRepaintsWhereItWas", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.marker->SetParent(w.other); }, Rects({{20, 30, 32, 32}})},
    {"ComingFromAnotherParentRepaintsWhereItIs", [](World &w) { w.marker = w.Marker(w.other, 20, 30); },
     [](World &w) { w.marker->SetParent(w.panel); }, Rects({{20, 30, 32, 32}})},
    {"DestroyedRepaintsWhereItWas", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { delete w.marker; }, Rects({{20, 30, 32, 32}})},
    {"LabelCaptionRepaintsItsRectangle",
     [](World &w) {
         w.label = new TLabel(&w.form);
         w.label->SetParent(w.panel);
         w.label->SetAutoSize(false);
         w.label->SetTransparent(true);
         w.label->SetBounds(50, 60, 40, 13);
         w.label->SetCaption("PC");
     },
     [](World &w) { w.label->SetCaption("PC12"); }, Rects({{50, 60, 40, 13}})},
    // Where a windowed control was is drawn again through the controls
    // under it.
    {"DestroyedWindowedControlRedrawsWhatItCovered",
     [](World &w) {
         w.Marker(w.panel, 100, 50);
         // Drawn whole before the frame comes over it.
         Settle();
         w.frame = new TPanel(&w.form);
         w.frame->SetParent(w.panel);
         w.frame->SetBounds(90, 40, 36, 47);
     },
     [](World &w) { delete w.frame; }, Rects({{90, 40, 36, 47}})},
    // Setting what a control already has changes nothing.
    {"PictureSettingsAsTheyAreRepaintNothing", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) {
         w.marker->SetStretch(true);
         w.marker->SetProportional(true);
         w.marker->SetCenter(false);
         w.marker->SetTransparent(false);
         w.marker->SetAutoSize(false);
     },
     QRegion()},
    {"PanelSettingsAsTheyAreRepaintNothing", [](World &) {},
     [](World &w) {
         w.panel->SetBevelOuter(bvNone);
         w.panel->SetBevelInner(bvNone);
         w.panel->SetBevelWidth(1);
     },
     QRegion()},
    {"LabelSettingsAsTheyAreRepaintNothing",
     [](World &w) {
         w.label = new TLabel(&w.form);
         w.label->SetParent(w.panel);
         w.label->SetCaption("PC");
     },
     [](World &w) {
         w.label->SetTransparent(false);
         w.label->SetAutoSize(true);
     },
     QRegion()},
    {"PanelColourRepaintsAllOfIt", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.panel->SetColor(clWhite); }, Rects({{0, 0, 300, 200}})},
    // A panel's bevels and caption are laid out on its size.
    {"ResizedPanelRepaintsAllOfIt", [](World &w) { w.marker = w.Marker(w.panel, 20, 30); },
     [](World &w) { w.panel->SetWidth(280); }, Rects({{0, 0, 280, 200}})},
};

class Repaint : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(Repaint, PaintsExactlyWhatChanged)
{
    const RepaintCase &c = GetParam();
    World world;
    ASSERT_TRUE(world.exposed);
    c.before(world);
    Settle();
    PaintRecorder recorder(NativeOf(*world.panel).widget());
    world.probe->redrawn = QRegion();
    c.change(world);
    Settle();
    EXPECT_EQ(recorder.Painted(), c.painted);
    EXPECT_EQ(world.probe->redrawn, c.redrawn.value_or(c.painted));
}

INSTANTIATE_TEST_SUITE_P(Cases, Repaint, ::testing::ValuesIn(kRepaintCases),
                         [](const ::testing::TestParamInfo<RepaintCase> &info) { return info.param.name; });

// A windowed control moving over a surface: the surface draws what it
// uncovers, nothing more, and the control's own pixels move with it
// unpainted.
TEST(RepaintUnderAWindowedControl, MovingFramePaintsOnlyWhatItUncovers)
{
    World world;
    ASSERT_TRUE(world.exposed);
    for (int i = 0; i < 20; ++i)
        world.Marker(world.panel, 5 * i, 3 * i);
    // Drawn before the frame comes over them.
    Settle();
    auto *frame = new TPanel(&world.form);
    frame->SetParent(world.panel);
    frame->SetBounds(100, 50, 36, 47);
    Settle();
    PaintRecorder underneath(NativeOf(*world.panel).widget());
    PaintRecorder itself(NativeOf(*frame).widget());
    world.probe->redrawn = QRegion();
    frame->SetLeft(104);
    Settle();
    EXPECT_EQ(underneath.Painted(), Rects({{100, 50, 4, 47}}));
    EXPECT_EQ(world.probe->redrawn, Rects({{100, 50, 4, 47}}));
    EXPECT_EQ(itself.Painted(), QRegion());
}

// Scroll bars coming and going over a form's client area. A form's client
// area does not depend on its size, so when the bars go only what they
// covered is drawn again, with what changed under them meanwhile, and the
// control that made them come where it was.
TEST(RepaintOnAForm, ScrollBarsGoingDrawWhatTheyCovered)
{
    World world;
    ASSERT_TRUE(world.exposed);
    const QRect client(0, 0, world.form.ClientWidth(), world.form.ClientHeight());
    // The first drawn control on the form, so under every other, and
    // covering its client area.
    auto *probe = new RedrawProbe(&world.form);
    probe->SetBounds(0, 0, client.width(), client.height());
    const QRect lowPlace(50, client.height() - 20, 32, 20);
    TImage *low = world.Marker(&world.form, lowPlace.x(), lowPlace.y());
    low->SetHeight(lowPlace.height());
    Settle();
    ASSERT_EQ(QRect(0, 0, world.form.ClientWidth(), world.form.ClientHeight()), client);
    // Beyond the right edge: the horizontal scroll bar comes, and with it
    // the vertical one, since the probe reaches under the first.
    const QRect beyondPlace(client.width() - 10, 10, 32, 32);
    TImage *beyond = world.Marker(&world.form, beyondPlace.x(), beyondPlace.y());
    Settle();
    const QRect shown(0, 0, world.form.ClientWidth(), world.form.ClientHeight());
    ASSERT_NE(shown, client) << "no scroll bar came";
    ASSERT_TRUE(lowPlace.intersects(QRect(0, shown.height(), client.width(), client.height())))
        << "the low marker lies under the bar";
    // Hidden while the bar covers part of it.
    low->Hide();
    Settle();
    probe->redrawn = QRegion();
    delete beyond;
    Settle();
    ASSERT_EQ(QRect(0, 0, world.form.ClientWidth(), world.form.ClientHeight()), client);
    EXPECT_EQ(probe->redrawn, (QRegion(client) - shown) + beyondPlace.intersected(client));

    // And what the window shows is the form painted afresh.
    QWidget *surface = NativeOf(world.form).clientWidget();
    QWidget *window = surface->window();
    const QPoint at = surface->mapTo(window, QPoint(0, 0));
    const QImage onScreen = window->screen()
                                ->grabWindow(window->winId(), at.x(), at.y(), client.width(), client.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    QImage afresh(client.size(), QImage::Format_RGB32);
    QPainter painter(&afresh);
    painter.setFont(surface->font());
    painter.setClipRect(client);
    EXPECT_FALSE(PaintClientArea(world.form, painter, client)) << "no control failed";
    painter.end();
    EXPECT_TRUE(onScreen == afresh);
}

} // namespace
