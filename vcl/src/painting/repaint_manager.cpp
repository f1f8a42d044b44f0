#include "painting/repaint_manager_p.h"

#include "vcl/controls.h"
#include "controls/controls_p.h"
#include "painting/graphics_p.h"

#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <array>

namespace {

GridRect BoundsOf(const TControl &c)
{
    return {c.Left(), c.Top(), std::int64_t{c.Left()} + std::max(c.Width(), 0),
            std::int64_t{c.Top()} + std::max(c.Height(), 0)};
}

GridRect ToGridRect(const QRect &r)
{
    return {r.x(), r.y(), std::int64_t{r.x()} + r.width(), std::int64_t{r.y()} + r.height()};
}

QRect ToQRect(const GridRect &r)
{
    return NativeRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Painting a dirty area larger than this many grid cells walks all children
// instead, as tiles that many would take longer: only a surface far larger
// than any screen, painted whole (a huge window, or a huge panel drawn by
// grab() or render()), asks for such an area.
constexpr std::int64_t kMaxPaintTiles = 1 << 16;

// What is still open of one tile, a piece of one grid cell, as the drawn
// children are taken from the top down: a bit for each pixel, a word for
// each row. Each child that meets the open part shows; an opaque one
// closes what it covers.
class OpenTile {
public:
    static_assert(ControlGrid::kCellSize <= 64, "a row of a cell must fit in a word");

    explicit OpenTile(const GridRect &tile) : tile_(tile)
    {
        const auto width = int(tile.right - tile.left);
        const std::uint64_t row = width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
        openRows_ = int(tile.bottom - tile.top);
        rows_.fill(0);
        std::fill(rows_.begin(), rows_.begin() + openRows_, row);
    }

    // Whether `bounds`, which meets the tile, meets its open part; closes
    // what it covers when `opaque`.
    bool Take(const GridRect &bounds, bool opaque)
    {
        const auto x0 = int(std::max(bounds.left, tile_.left) - tile_.left);
        const auto x1 = int(std::min(bounds.right, tile_.right) - tile_.left);
        const auto y0 = int(std::max(bounds.top, tile_.top) - tile_.top);
        const auto y1 = int(std::min(bounds.bottom, tile_.bottom) - tile_.top);
        const std::uint64_t upToRight = x1 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << x1) - 1;
        const std::uint64_t mask = upToRight & ~((std::uint64_t{1} << x0) - 1);
        int y = y0;
        while (y < y1 && !(rows_[std::size_t(y)] & mask))
            ++y;
        if (y == y1)
            return false;
        if (opaque) {
            for (; y < y1; ++y) {
                std::uint64_t &row = rows_[std::size_t(y)];
                if (row && !(row &= ~mask))
                    --openRows_;
            }
        }
        return true;
    }
    bool Closed() const { return openRows_ == 0; }

private:
    GridRect tile_;
    std::array<std::uint64_t, 64> rows_;
    int openRows_;
};

// What shows of the drawn children in an area of any size, gathered from
// the top down as OpenTile does, for the areas painting does not cut into
// tiles.
class ShownChildren {
public:
    explicit ShownChildren(const QRect &area) : open_(area) {}

    // Takes the next child down; false once nothing of the area is open.
    bool Take(TControl *child, const GridRect &bounds)
    {
        const QRect rect = ToQRect(bounds);
        if (!open_.intersects(rect))
            return true;
        topFirst_.push_back(child);
        if (child->Opaque())
            open_ -= rect;
        return !open_.isEmpty();
    }
    bool BackgroundShows() const { return !open_.isEmpty(); }
    const std::vector<TControl *> &TopFirst() const { return topFirst_; }

private:
    QRegion open_;
    std::vector<TControl *> topFirst_;
};

} // namespace

void RepaintManager::ChildCame(const TControl &child)
{
    children_[&child] = ChildState{nextStackOrder_++};
}

void RepaintManager::ChildLeft(const TControl &child) noexcept
{
    grid_.Remove(&child);
    const auto it = children_.find(&child);
    if (it == children_.end())
        return;
    ClearFailure(it->second);
    children_.erase(it);
}

void RepaintManager::ChildDestroyed(const TControl &child)
{
    // Whether it would paint anything is the question its derived part, now
    // gone, answered.
    if (children_.at(&child).mayShow)
        owner_.InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
}

void RepaintManager::IndexChild(TControl &child)
{
    if (child.Parent() == &owner_ && !child.IsWindowed() && child.Visible())
        grid_.Place(&child, children_.at(&child).stackOrder, BoundsOf(child));
    else
        grid_.Remove(&child);
}

TControl *RepaintManager::ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept
{
    // No 32-bit control reaches a point outside this range.
    constexpr std::int64_t kLowest = INT32_MIN;
    constexpr std::int64_t kHighest = std::int64_t{INT32_MAX} * 2;
    if (X < kLowest || X > kHighest || Y < kLowest || Y > kHighest)
        return nullptr;
    TControl *found = nullptr;
    grid_.VisitDown(GridRect{X, Y, X + 1, Y + 1}, [&](TControl *c, const GridRect &) {
        found = c;
        return false;
    });
    return found;
}

bool RepaintManager::LeftOut(const TControl &child) const
{
    return failedChildren_ > 0 && children_.at(&child).paintFailed;
}

void RepaintManager::AreaChanged(const QRect &area) noexcept
{
    if (failedChildren_ == 0)
        return;
    for (auto &[child, state] : children_)
        if (state.paintFailed && NativeRect(child->Left(), child->Top(), child->Width(), child->Height()).intersects(area))
            ClearFailure(state);
}

void RepaintManager::ClientChanged() noexcept
{
    backgroundFailed_ = false;
    if (failedChildren_ == 0)
        return;
    for (auto &entry : children_)
        ClearFailure(entry.second);
}

void RepaintManager::ClearFailure(ChildState &state) noexcept
{
    if (state.paintFailed) {
        state.paintFailed = false;
        --failedChildren_;
    }
}

std::exception_ptr RepaintManager::PaintClient(QPainter &painter, const QRect &dirty)
{
    std::exception_ptr failure;
    const GridRect area = ToGridRect(dirty);
    while (ControlGrid::TileCount(area) > kMaxPaintTiles) {
        const std::size_t failedBefore = failedChildren_;
        ShownChildren shown(dirty);
        for (int i = owner_.ControlCount() - 1; i >= 0; --i) {
            TControl *c = owner_.Controls(i);
            if (!c->IsWindowed() && c->Visible() && BoundsOf(*c).Meets(area) && !LeftOut(*c)
                && !shown.Take(c, BoundsOf(*c)))
                break;
        }
        PaintShown(painter, dirty, shown.TopFirst(), shown.BackgroundShows(), failure);
        if (failedChildren_ != failedBefore)
            continue;
        return failure;
    }
    // Cell by cell, so that what is hidden is found among the few children
    // of one cell, and a small area needs only the few on top.
    ControlGrid::ForEachTile(area, [&](const GridRect &tile) {
        // A child that fails is left out and the tile painted again, over
        // what it drew before it failed; each round leaves one more out.
        for (std::size_t failedBefore = ~std::size_t{0}; failedBefore != failedChildren_;) {
            failedBefore = failedChildren_;
            OpenTile open(tile);
            shown_.clear();
            grid_.VisitDown(tile, [&](TControl *c, const GridRect &bounds) {
                if (!LeftOut(*c) && open.Take(bounds, c->Opaque()))
                    shown_.push_back(c);
                return !open.Closed();
            });
            PaintShown(painter, ToQRect(tile), shown_, !open.Closed(), failure);
        }
    });
    return failure;
}

void RepaintManager::PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst,
                                bool background, std::exception_ptr &failure)
{
    TCanvas canvas(painter);
    if (background) {
        try {
            SavedPainterState saved(painter);
            if (backgroundFailed_)
                painter.fillRect(area, ColorToQColor(owner_.Color()));
            else
                owner_.PaintBackground(canvas, TRectOf(area));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            backgroundFailed_ = true;
            painter.fillRect(area, ColorToQColor(owner_.Color()));
        }
    }
    for (std::size_t i = topFirst.size(); i-- > 0;) {
        TControl *c = topFirst[i];
        const QRect bounds = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
        try {
            SavedPainterState saved(painter);
            painter.setClipRect(bounds.intersected(area));
            painter.translate(bounds.topLeft());
            c->Paint(canvas);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            ChildState &state = children_.at(c);
            if (!state.paintFailed) {
                state.paintFailed = true;
                ++failedChildren_;
            }
            continue;
        }
        if (!c->PaintsNothing())
            children_.at(c).mayShow = true;
    }
}

void RepaintManager::BeginChildMove(const TControl &child)
{
    ChildState &state = children_.at(&child);
    if (state.mayShow)
        owner_.InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
    state.mayShow = false;
    ClearFailure(state);
}

void RepaintManager::EndChildMove(const TControl &child)
{
    // A hidden child, or one that would paint nothing, changes no pixel
    // where it is now.
    if (child.Visible() && !child.PaintsNothing())
        owner_.InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
}

void RepaintManager::InvalidateChild(const TControl &child)
{
    // One that does not show and would paint nothing changes no pixel.
    ChildState &state = children_.at(&child);
    ClearFailure(state);
    if (state.mayShow || (child.Visible() && !child.PaintsNothing()))
        owner_.InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
    if (!child.Visible())
        state.mayShow = false;
}
