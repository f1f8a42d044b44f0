// What a form's client area shows once the paints that a change asked for
// have run, against the same form painted from nothing: scroll bars coming
// and going, the window resized one way in width and the other in height,
// and a control that fails to draw among controls that draw. The window is
// read back from its backing store, in device pixels, at the scale factor
// that QT_SCALE_FACTOR gives the process (ctest runs these at 1, 1.25 and
// 2).
#include "application/application_testing_p.h"
#include "base/program_file_p.h"
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "painting/canvas_p.h"
#include "painting/colors_p.h"
#include "platform/native_rect_p.h"
#include "settle.h"
#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A 32×32 bitmap in four colours, so that a picture drawn in the wrong place
// or only in part shows.
class PictureFile {
public:
    PictureFile()
    {
        QImage image(32, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, x < 16 ? (y < 16 ? qRgb(200, 30, 30) : qRgb(30, 160, 40))
                                            : (y < 16 ? qRgb(30, 40, 200) : qRgb(240, 220, 20)));
        path_ = (dir_.path() + "/marker.bmp").toStdString();
        image.save(QString::fromStdString(path_), "BMP");
    }
    const std::string &Path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// A drawn control that draws part of itself and then fails.
class FailingControl : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    void Paint(TCanvas &canvas) override
    {
        ++paints;
        canvas.Painter().fillRect(QRect(0, 0, Width(), Height()), Qt::magenta);
        throw EInvalidGraphic("Cannot draw the control");
    }

    int paints = 0;
};

// The scale factor the process was started with.
qreal ScaleFactor()
{
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    return value.isEmpty() ? 1.0 : value.toDouble();
}

// Which scroll bars a control reaching past the client area brings.
enum class Bars { None, Horizontal, Vertical, Both };

const char *NameOf(Bars bars)
{
    switch (bars) {
    case Bars::None: return "none";
    case Bars::Horizontal: return "horizontal";
    case Bars::Vertical: return "vertical";
    case Bars::Both: return "both";
    }
    return "?";
}

// A shown form with markers and labels all over its client area, some of
// them past its left and top edges, none so near its right and bottom
// edges that it brings a scroll bar of its own.
class ShownForm : public ::testing::Test {
protected:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 320;

    ShownForm()
    {
        app.Initialize();
        ApplicationTesting::SetMessageBoxPresenter(app, [this](const String &, const String &text) { boxes.push_back(text); });
        form.SetBounds(0, 0, kWidth, kHeight);
        for (int i = 0; i < 40; ++i) {
            const int left = (i * 53) % (kWidth - 80) - 8;
            const int top = (i * 37) % (kHeight - 90) - 8;
            auto *marker = new TImage(&form);
            marker->SetParent(&form);
            marker->SetBounds(left, top, 32, 32);
            marker->LoadPicture(picture.Path());
            marker->SetStretch(i % 3 != 0);
            auto *label = new TLabel(&form);
            label->SetParent(&form);
            label->SetLeft(left);
            label->SetTop(top + 32);
            label->SetCaption("PC" + std::to_string(i));
        }
        // What makes the scroll bars come: it reaches past the right or the
        // bottom edge, or both, or neither.
        reach = new TImage(&form);
        reach->SetParent(&form);
        reach->LoadPicture(picture.Path());
        reach->SetBounds(150, 120, 32, 32);
    }

    void Show()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Surface()->window()->windowHandle()));
        Settle();
        ASSERT_DOUBLE_EQ(Surface()->devicePixelRatioF(), ScaleFactor()) << "the scale factor did not apply";
    }

    QWidget *Surface() { return NativeOf(form).clientWidget(); }

    // Puts `reach` where it brings the given bars: past the window's outer
    // edges, which lie at or beyond those of the client area, by 8 pixels
    // and its own width, far more than a bar is wide.
    void PlaceReach(Bars bars)
    {
        const bool right = bars == Bars::Horizontal || bars == Bars::Both;
        const bool down = bars == Bars::Vertical || bars == Bars::Both;
        reach->SetBounds(right ? kWidth + 8 : 150, down ? kHeight + 8 : 120, 32, 32);
    }

    // Whether the form shows the bars `reach` should bring: the client area
    // is the window's own inside less the bars.
    void ExpectBars(Bars bars)
    {
        Settle();
        const bool right = bars == Bars::Horizontal || bars == Bars::Both;
        const bool down = bars == Bars::Vertical || bars == Bars::Both;
        const QSize inside = Surface()->window()->size();
        ASSERT_EQ(form.ClientHeight() < inside.height(), right) << "the horizontal bar for " << NameOf(bars);
        ASSERT_EQ(form.ClientWidth() < inside.width(), down) << "the vertical bar for " << NameOf(bars);
    }

    // The client area as the window's backing store holds it, in device
    // pixels. (grab() would paint it all again.)
    QImage Shown()
    {
        Settle();
        QWidget *surface = Surface();
        QWidget *window = surface->window();
        const QPoint at = surface->mapTo(window, QPoint(0, 0));
        QImage shot = window->screen()
                          ->grabWindow(window->winId(), at.x(), at.y(), surface->width(), surface->height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
        shot.setDevicePixelRatio(1);
        return shot;
    }

    // The client area painted from nothing, at the same scale: the form's
    // colour, then every shown drawn control bottom to top, a failing one
    // left out.
    QImage Afresh()
    {
        QWidget *surface = Surface();
        const qreal ratio = surface->devicePixelRatioF();
        QImage image(Shown().size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        painter.setFont(surface->font());
        painter.fillRect(QRectF(0, 0, image.width() / ratio, image.height() / ratio), ColorToQColor(form.Color()));
        for (int i = 0; i < form.ControlCount(); ++i) {
            TControl *c = form.Controls(i);
            if (!c->Visible() || c->IsWindowed() || c == failing)
                continue;
            const QRect bounds = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
            painter.save();
            painter.setClipRect(bounds);
            painter.translate(bounds.topLeft());
            TCanvas canvas(painter);
            c->Paint(canvas);
            painter.restore();
        }
        painter.end();
        image.setDevicePixelRatio(1);
        return image;
    }

    // How many device pixels of what is shown differ from a fresh paint,
    // and where the first one lies. Qt's smooth scaling of a stretched
    // picture may come out a step apart in a colour channel depending on
    // the clip it is drawn with; anything left undrawn or stale differs by
    // far more.
    std::string Difference()
    {
        const QImage shown = Shown();
        const QImage afresh = Afresh();
        if (shown.size() != afresh.size())
            return "sizes differ";
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
                && std::abs(qBlue(a) - qBlue(b)) <= 2;
        };
        long count = 0;
        std::string first;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!near(shown.pixel(x, y), afresh.pixel(x, y)) && count++ == 0)
                    first = " first at device pixel " + std::to_string(x) + ", " + std::to_string(y);
        return count == 0 ? "same" : std::to_string(count) + " pixels differ," + first;
    }

    ProgramFileOverride programFile{"/opt/roomplan/roomplan"};
    TApplication app;
    PictureFile picture;
    TForm form{nullptr};
    TImage *reach = nullptr;
    FailingControl *failing = nullptr;
    std::vector<String> boxes;
};

// Scroll bars ---------------------------------------------------------------

struct BarsCase {
    const char *name;
    // The bars when the form is first shown, then after each change.
    std::vector<Bars> steps;
};

void PrintTo(const BarsCase &c, std::ostream *os)
{
    *os << c.name;
}

const BarsCase kBarsCases[] = {
    // A marker dragged past the right edge, then down past the bottom one.
    {"HorizontalThenVerticalThenNone", {Bars::Horizontal, Bars::Vertical, Bars::None}},
    {"VerticalThenHorizontalThenNone", {Bars::Vertical, Bars::Horizontal, Bars::None}},
    {"NoneThenHorizontalThenVerticalThenNone", {Bars::None, Bars::Horizontal, Bars::Vertical, Bars::None}},
    {"BothThenNone", {Bars::Both, Bars::None}},
    {"NoneThenBothThenHorizontalThenNone", {Bars::None, Bars::Both, Bars::Horizontal, Bars::None}},
    {"HorizontalThenBothThenVerticalThenNone", {Bars::Horizontal, Bars::Both, Bars::Vertical, Bars::None}},
};

class ScrollBarChanges : public ShownForm, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(ScrollBarChanges, ShowWhatAFreshPaintShows)
{
    const std::vector<Bars> &steps = GetParam().steps;
    // The first state is the one the window is first painted in.
    PlaceReach(steps.front());
    Show();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            PlaceReach(steps[i]);
        ExpectBars(steps[i]);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Difference(), "same") << "with " << NameOf(steps[i]) << " bars, step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarChanges, ::testing::ValuesIn(kBarsCases),
                         [](const ::testing::TestParamInfo<BarsCase> &info) { return info.param.name; });

// Diagonal resizes ------------------------------------------------------------

struct ResizeCase {
    const char *name;
    // Changes of the window's width and height from its designed size, one
    // after the other.
    std::vector<QSize> steps;
};

void PrintTo(const ResizeCase &c, std::ostream *os)
{
    *os << c.name;
}

const ResizeCase kResizeCases[] = {
    {"NarrowerAndTallerThenWide", {{-30, 30}, {0, 30}}},
    {"WiderAndShorterThenTall", {{30, -30}, {30, 0}}},
    {"NarrowerAndTallerThenBack", {{-30, 30}, {0, 0}}},
    {"BackAndForth", {{-40, 40}, {40, -40}, {0, 0}}},
    {"ByLittleSteps", {{-8, 6}, {-16, 12}, {-8, 24}, {10, 10}}},
};

class DiagonalResizes : public ShownForm, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(DiagonalResizes, ShowWhatAFreshPaintShows)
{
    Show();
    for (const QSize &step : GetParam().steps) {
        form.SetBounds(form.Left(), form.Top(), kWidth + step.width(), kHeight + step.height());
        Settle();
        ASSERT_EQ(QSize(form.Width(), form.Height()), QSize(kWidth, kHeight) + step);
        EXPECT_EQ(Difference(), "same") << "at " << step.width() << ", " << step.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagonalResizes, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase> &info) { return info.param.name; });

// A control that fails to draw ------------------------------------------------

// The failing control lies among the others; what it covers is drawn as if
// it were not there, and everything else as it is. Its failure is shown
// once, and again only when its area is drawn again because it changed.
TEST_F(ShownForm, AFailingControlLeavesTheRestDrawn)
{
    failing = new FailingControl(&form);
    failing->SetParent(&form);
    failing->SetBounds(100, 80, 10, 10);
    auto *above = new TImage(&form);
    above->SetParent(&form);
    above->SetBounds(104, 84, 32, 32);
    above->LoadPicture(picture.Path());
    Show();
    ASSERT_GT(failing->paints, 0);
    EXPECT_EQ(Difference(), "same");
    EXPECT_EQ(boxes, std::vector<String>{"Cannot draw the control."});

    // Shown again unchanged, as when a window moves off it: not tried again.
    boxes.clear();
    const int paints = failing->paints;
    Surface()->update();
    EXPECT_EQ(Difference(), "same") << "shown again";
    EXPECT_EQ(failing->paints, paints);
    EXPECT_TRUE(boxes.empty());

    for (const auto &[what, change] : {std::pair<const char *, std::function<void()>>{
                                           "painted again", [this] { form.InvalidateClient(); }},
                                       {"moved", [this] { failing->SetBounds(200, 150, 10, 10); }}}) {
        boxes.clear();
        change();
        EXPECT_EQ(Difference(), "same") << what;
        Settle();
        EXPECT_EQ(boxes, std::vector<String>{"Cannot draw the control."}) << what;
    }
}

} // namespace
