// The index of drawn children by place, and what rests on it: hit-testing,
// painting only what shows, and redrawing only what changed. Each is
// checked against the plain answer (every child, bottom to top) over many
// random controls and changes, at ordinary and extreme positions; what is
// painted is read back from the window's backing store, as the paints after
// each change left it.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "controls/surface_widget_p.h"
#include "painting/canvas_p.h"
#include "painting/child_grid_p.h"
#include "painting/colors_p.h"
#include "painting/repaint_manager_p.h"
#include "platform/native_rect_p.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Mostly near the client area, sometimes anywhere in the 32-bit range.
int RandomCoordinate(std::mt19937 &random)
{
    switch (random() % 8) {
    case 0: return int(random());
    case 1: return std::uniform_int_distribution<int>(INT_MIN, INT_MIN + 200)(random);
    case 2: return std::uniform_int_distribution<int>(INT_MAX - 200, INT_MAX)(random);
    default: return std::uniform_int_distribution<int>(-100, 400)(random);
    }
}

int RandomSize(std::mt19937 &random)
{
    switch (random() % 10) {
    case 0: return int(random());
    case 1: return -std::uniform_int_distribution<int>(0, 50)(random);
    case 2: return std::uniform_int_distribution<int>(200, 5000)(random);
    default: return std::uniform_int_distribution<int>(0, 70)(random);
    }
}

// The grid alone ---------------------------------------------------------

struct Entry {
    std::uint64_t order;
    GridRect rect;
};

TEST(ChildGrid, AnswersAsAWalkOverEveryChild)
{
    std::mt19937 random(1);
    ChildGrid grid;
    // Stand-ins for controls: the grid only keeps their addresses.
    std::vector<char> standIns(300);
    auto control = [&](std::size_t i) { return reinterpret_cast<PaintedChild *>(&standIns[i]); };
    std::vector<std::optional<Entry>> placed(standIns.size());
    std::uint64_t nextOrder = 0;

    for (int step = 0; step < 20000; ++step) {
        const std::size_t i = random() % standIns.size();
        if (random() % 5 == 0) {
            grid.Remove(control(i));
            placed[i].reset();
        } else {
            const std::int64_t left = RandomCoordinate(random);
            const std::int64_t top = RandomCoordinate(random);
            const GridRect rect{left, top, left + std::max(RandomSize(random), 0),
                                top + std::max(RandomSize(random), 0)};
            const std::uint64_t order = placed[i] ? placed[i]->order : nextOrder++;
            grid.Place(control(i), order, rect);
            placed[i] = rect.Empty() ? std::nullopt : std::optional<Entry>(Entry{order, rect});
        }

        const std::int64_t x = RandomCoordinate(random);
        const std::int64_t y = RandomCoordinate(random);
        const GridRect area{x, y, x + RandomSize(random), y + RandomSize(random)};
        if (ChildGrid::TileCount(area) > 400)
            continue;
        std::int64_t covered = 0;
        ChildGrid::ForEachTile(area, [&](const GridRect &tile) {
            ASSERT_FALSE(tile.Empty());
            ASSERT_TRUE(tile.left >= area.left && tile.right <= area.right && tile.top >= area.top
                        && tile.bottom <= area.bottom);
            covered += (tile.right - tile.left) * (tile.bottom - tile.top);

            std::vector<std::pair<std::uint64_t, PaintedChild *>> expected;
            for (std::size_t j = 0; j < standIns.size(); ++j)
                if (placed[j] && placed[j]->rect.Meets(tile))
                    expected.emplace_back(placed[j]->order, control(j));
            std::sort(expected.rbegin(), expected.rend());
            std::vector<std::pair<std::uint64_t, PaintedChild *>> visited;
            grid.VisitDown(tile, [&](PaintedChild *c, const GridRect &rect) {
                const std::size_t j = std::size_t(reinterpret_cast<char *>(c) - standIns.data());
                EXPECT_EQ(rect, placed[j]->rect);
                visited.emplace_back(placed[j]->order, c);
                return true;
            });
            ASSERT_EQ(visited, expected) << "step " << step;
        });
        if (!area.Empty()) {
            ASSERT_EQ(covered, (area.right - area.left) * (area.bottom - area.top));
        }
    }
}

// On a panel ---------------------------------------------------------------

// A 6×6 bitmap, written as the program's pictures are read.
class PictureFile {
public:
    PictureFile()
    {
        QImage image(6, 6, QImage::Format_RGB32);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, qRgb(40 * x, 40 * y, 200));
        path_ = (dir_.path() + "/marker.bmp").toStdString();
        image.save(QString::fromStdString(path_), "BMP");
    }
    const std::string &Path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// Random drawn children on a panel and random changes to them.
class RandomPanel : public ::testing::Test {
protected:
    RandomPanel()
    {
        form.SetBounds(0, 0, 320, 220);
        panel->SetParent(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, 300, 200);
        other->SetParent(&form);
        other->Hide();
    }

    void ShowForm()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(NativeOf(form).widget()->windowHandle()));
    }

    TControl *Make()
    {
        TControl *c = nullptr;
        switch (random() % 4) {
        case 0: {
            auto *image = new TImage(&form);
            image->SetParent(panel);
            image->LoadPicture(picture.Path());
            image->SetStretch(true);
            c = image;
            break;
        }
        case 1: c = new TImage(&form); c->SetParent(panel); break;
        default: {
            auto *label = new TLabel(&form);
            label->SetParent(panel);
            label->SetAutoSize(random() % 2 == 0);
            label->SetTransparent(random() % 3 == 0);
            label->SetCaption(random() % 2 ? "Wj" : "PC12");
            label->SetColor(TColor(random() & 0xFFFFFF));
            c = label;
        }
        }
        Place(c);
        return c;
    }

    void Place(TControl *c)
    {
        if (random() % 3 == 0)
            c->SetBounds(RandomCoordinate(random), RandomCoordinate(random), RandomSize(random), RandomSize(random));
        else
            c->SetBounds(int(random() % 320) - 20, int(random() % 220) - 20, int(random() % 60), int(random() % 60));
    }

    // One random change: a new child, a move, a hide or show, a trip to the
    // other panel and back, or a child destroyed.
    void Change()
    {
        std::vector<TControl *> drawn;
        for (int i = 0; i < panel->ControlCount(); ++i)
            drawn.push_back(panel->Controls(i));
        if (drawn.empty() || random() % 6 == 0) {
            Make();
            return;
        }
        TControl *c = drawn[random() % drawn.size()];
        switch (random() % 6) {
        case 0: c->SetVisible(!c->Visible()); break;
        case 1:
            c->SetParent(other);
            if (random() % 2)
                c->SetLeft(c->Left() + 3);
            c->SetParent(panel);
            break;
        case 2: delete c; break;
        default: Place(c);
        }
    }

    // The topmost shown drawn child under a point, by a walk over all.
    TControl *PlainControlAtPos(std::int64_t x, std::int64_t y) const
    {
        for (int i = panel->ControlCount() - 1; i >= 0; --i) {
            TControl *c = panel->Controls(i);
            if (c->Visible() && x >= c->Left() && x < std::int64_t{c->Left()} + c->Width() && y >= c->Top()
                && y < std::int64_t{c->Top()} + c->Height())
                return c;
        }
        return nullptr;
    }

    // The panel painted from nothing, every child bottom to top.
    QImage PlainPicture() const
    {
        QImage image(300, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(NativeOf(*panel).widget()->font());
        painter.fillRect(image.rect(), ColorToQColor(panel->Color()));
        for (int i = 0; i < panel->ControlCount(); ++i) {
            TControl *c = panel->Controls(i);
            if (!c->Visible())
                continue;
            const QRect bounds = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
            painter.save();
            painter.setClipRect(bounds);
            painter.translate(bounds.topLeft());
            TCanvas canvas(painter);
            c->Paint(canvas);
            painter.restore();
        }
        return image;
    }

    // Where two pictures of the panel first differ, or "same". Qt's smooth
    // scaling of a stretched picture may come out one step apart in a colour
    // channel depending on the clip it is drawn with; anything hidden or
    // left out differs by far more.
    static std::string FirstDifference(const QImage &shown, const QImage &plain)
    {
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
                && std::abs(qBlue(a) - qBlue(b)) <= 2;
        };
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (!near(shown.pixel(x, y), plain.pixel(x, y)))
                    return "differ at " + std::to_string(x) + ", " + std::to_string(y);
        return "same";
    }

    // What the panel shows: its part of the window's backing store once the
    // paints asked for have run. (grab() would paint it all again.)
    QImage Shown() const
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget *surface = NativeOf(*panel).widget();
        QWidget *window = surface->window();
        const QPoint at = surface->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), surface->width(), surface->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    std::mt19937 random{2};
    PictureFile picture;
    TForm form{nullptr};
    TPanel *panel = new TPanel(&form);
    TPanel *other = new TPanel(&form);
};

TEST_F(RandomPanel, HitTestingFindsWhatAWalkOverAllFinds)
{
    for (int i = 0; i < 150; ++i)
        Make();
    for (int step = 0; step < 3000; ++step) {
        Change();
        for (int probe = 0; probe < 10; ++probe) {
            std::int64_t x = RandomCoordinate(random);
            std::int64_t y = RandomCoordinate(random);
            if (probe == 0) {
                x = std::int64_t{INT_MAX} * 2 - std::int64_t(random() % 3);
                y = INT_MIN + std::int64_t(random() % 3);
            }
            ASSERT_EQ(panel->ControlAtPos(x, y), PlainControlAtPos(x, y)) << "step " << step << " at " << x << ", " << y;
        }
    }
}

TEST_F(RandomPanel, PaintingShowsWhatPaintingEverythingShows)
{
    ShowForm();
    for (int i = 0; i < 120; ++i)
        Make();
    ASSERT_EQ(Shown().size(), QSize(300, 200));
    ASSERT_EQ(FirstDifference(Shown(), PlainPicture()), "same");
    for (int step = 0; step < 150; ++step) {
        // A few changes between paints, so that children move more than once
        // before they are drawn again.
        for (int n = int(random() % 4); n >= 0; --n)
            Change();
        ASSERT_EQ(FirstDifference(Shown(), PlainPicture()), "same") << "step " << step;
    }
}

TEST_F(RandomPanel, PaintingAnAreaFarLargerThanAnyWindowShowsTheSame)
{
    for (int i = 0; i < 120; ++i)
        Make();
    // What a surface far larger than any screen asks for when it is painted
    // whole: far more cells than painting cuts into tiles.
    const QRect huge(-(1 << 23), -(1 << 23), 1 << 24, 1 << 24);
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(NativeOf(*panel).widget()->font());
    EXPECT_FALSE(PaintClientArea(*panel, painter, huge)) << "no control failed";
    painter.end();
    ASSERT_EQ(FirstDifference(image, PlainPicture()), "same");
}

} // namespace
