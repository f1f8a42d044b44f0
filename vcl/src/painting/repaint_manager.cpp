#include "painting/repaint_manager_p.h"

#include "painting/canvas_p.h"
#include "painting/colors_p.h"
#include "platform/native_rect_p.h"

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

GridRect BoundsOf(const ChildGeometry &g)
{
    return {g.left, g.top, std::int64_t{g.left} + std::max(g.width, 0), std::int64_t{g.top} + std::max(g.height, 0)};
}

GridRect BoundsOf(const PaintedChild &child)
{
    return BoundsOf(child.Geometry());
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
    static_assert(ChildGrid::kCellSize <= 64, "a row of a cell must fit in a word");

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
    bool Take(const ShownChild &child)
    {
        const QRect rect = ToQRect(child.bounds);
        if (!open_.intersects(rect))
            return true;
        topFirst_.push_back(child);
        if (child.child->Opaque())
            open_ -= rect;
        return !open_.isEmpty();
    }
    bool BackgroundShows() const { return !open_.isEmpty(); }
    const std::vector<ShownChild> &TopFirst() const { return topFirst_; }

private:
    QRegion open_;
    std::vector<ShownChild> topFirst_;
};

} // namespace

void RepaintManager::ChildCame(PaintedChild &child)
{
    children_[&child] = ChildState{nextStackOrder_++};
}

void RepaintManager::ChildLeft(const PaintedChild &child) noexcept
{
    grid_.Remove(&child);
    const auto it = children_.find(&child);
    if (it == children_.end())
        return;
    ClearFailure(it->second);
    children_.erase(it);
}

void RepaintManager::ChildDestroyed(const PaintedChild &child)
{
    // Whether it would paint anything is the question it can no longer
    // answer.
    if (children_.at(&child).mayShow)
        Mark(child);
}

void RepaintManager::IndexChild(PaintedChild &child)
{
    const ChildGeometry geometry = child.Geometry();
    if (geometry.shown)
        grid_.Place(&child, children_.at(&child).stackOrder, BoundsOf(geometry));
    else
        grid_.Remove(&child);
}

PaintedChild *RepaintManager::ChildAt(std::int64_t x, std::int64_t y) const noexcept
{
    // No 32-bit child reaches a point outside this range.
    constexpr std::int64_t kLowest = INT32_MIN;
    constexpr std::int64_t kHighest = std::int64_t{INT32_MAX} * 2;
    if (x < kLowest || x > kHighest || y < kLowest || y > kHighest)
        return nullptr;
    PaintedChild *found = nullptr;
    grid_.VisitDown(GridRect{x, y, x + 1, y + 1}, [&](PaintedChild *c, const GridRect &) {
        found = c;
        return false;
    });
    return found;
}

bool RepaintManager::LeftOut(const PaintedChild &child) const
{
    return failedChildren_ > 0 && children_.at(&child).paintFailed;
}

void RepaintManager::Mark(const PaintedChild &child) noexcept
{
    MarkArea(ToQRect(BoundsOf(child)));
}

void RepaintManager::MarkArea(const QRect &area) noexcept
{
    if (failedChildren_ > 0) {
        for (auto &[child, state] : children_)
            if (state.paintFailed && ToQRect(BoundsOf(*child)).intersects(area))
                ClearFailure(state);
    }
    if (!surface_)
        return;
    const QRect shown = area.intersected(surface_->rect());
    if (!shown.isEmpty())
        surface_->update(shown);
}

void RepaintManager::MarkAll() noexcept
{
    backgroundFailed_ = false;
    if (failedChildren_ > 0) {
        for (auto &entry : children_)
            ClearFailure(entry.second);
    }
    if (surface_)
        surface_->update();
}

void RepaintManager::ClearFailure(ChildState &state) noexcept
{
    if (state.paintFailed) {
        state.paintFailed = false;
        --failedChildren_;
    }
}

std::vector<ShownChild> RepaintManager::ShownTopFirst(const GridRect &area) const
{
    std::vector<std::pair<std::uint64_t, ShownChild>> found;
    for (const auto &[child, state] : children_) {
        const ChildGeometry geometry = child->Geometry();
        const GridRect bounds = BoundsOf(geometry);
        if (geometry.shown && bounds.Meets(area) && !LeftOut(*child))
            found.emplace_back(state.stackOrder, ShownChild{const_cast<PaintedChild *>(child), bounds});
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<ShownChild> topFirst;
    topFirst.reserve(found.size());
    for (const auto &entry : found)
        topFirst.push_back(entry.second);
    return topFirst;
}

std::exception_ptr RepaintManager::PaintClient(QPainter &painter, const QRect &dirty,
                                               const SurfaceBackground &background)
{
    std::exception_ptr failure;
    const GridRect area = ToGridRect(dirty);
    while (ChildGrid::TileCount(area) > kMaxPaintTiles) {
        const std::size_t failedBefore = failedChildren_;
        ShownChildren shown(dirty);
        for (const ShownChild &c : ShownTopFirst(area))
            if (!shown.Take(c))
                break;
        PaintShown(painter, dirty, shown.TopFirst(), shown.BackgroundShows() ? &background : nullptr, failure);
        if (failedChildren_ != failedBefore)
            continue;
        return failure;
    }
    // Cell by cell, so that what is hidden is found among the few children
    // of one cell, and a small area needs only the few on top.
    ChildGrid::ForEachTile(area, [&](const GridRect &tile) {
        // A child that fails is left out and the tile painted again, over
        // what it drew before it failed; each round leaves one more out.
        for (std::size_t failedBefore = ~std::size_t{0}; failedBefore != failedChildren_;) {
            failedBefore = failedChildren_;
            OpenTile open(tile);
            shown_.clear();
            grid_.VisitDown(tile, [&](PaintedChild *c, const GridRect &bounds) {
                if (!LeftOut(*c) && open.Take(bounds, c->Opaque()))
                    shown_.push_back({c, bounds});
                return !open.Closed();
            });
            PaintShown(painter, ToQRect(tile), shown_, open.Closed() ? nullptr : &background, failure);
        }
    });
    return failure;
}

void RepaintManager::PaintShown(QPainter &painter, const QRect &area, const std::vector<ShownChild> &topFirst,
                                const SurfaceBackground *background, std::exception_ptr &failure)
{
    TCanvas canvas(painter);
    if (background) {
        try {
            SavedPainterState saved(painter);
            if (backgroundFailed_)
                painter.fillRect(area, ColorToQColor(background->PlainColor()));
            else
                background->Paint(canvas, TRectOf(area));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            backgroundFailed_ = true;
            painter.fillRect(area, ColorToQColor(background->PlainColor()));
        }
    }
    for (std::size_t i = topFirst.size(); i-- > 0;) {
        PaintedChild *c = topFirst[i].child;
        const QRect bounds = ToQRect(topFirst[i].bounds);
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
        if (ChildState &state = children_.at(c); !state.mayShow && !c->PaintsNothing())
            state.mayShow = true;
    }
}

void RepaintManager::BeginChildMove(const PaintedChild &child)
{
    ChildState &state = children_.at(&child);
    if (state.mayShow)
        Mark(child);
    state.mayShow = false;
    ClearFailure(state);
}

void RepaintManager::EndChildMove(const PaintedChild &child)
{
    // A hidden child, or one that would paint nothing, changes no pixel
    // where it is now.
    if (child.Geometry().shown && !child.PaintsNothing())
        Mark(child);
}

void RepaintManager::InvalidateChild(const PaintedChild &child)
{
    // One that does not show and would paint nothing changes no pixel.
    ChildState &state = children_.at(&child);
    ClearFailure(state);
    const bool shown = child.Geometry().shown;
    if (state.mayShow || (shown && !child.PaintsNothing()))
        Mark(child);
    if (!shown)
        state.mayShow = false;
}
