#include "vcl/repaint_manager_p.h"

#include "vcl/client_surface_p.h"
#include "vcl/controls.h"
#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/native_widget_p.h"

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>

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

// What shows of the drawn children in one area, gathered from the top
// down: each child that meets the part not yet covered by an opaque child
// above it. Those below that part are hidden and never painted.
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
    if (it->second.redrawPending)
        pendingRedraws_.erase(std::find(pendingRedraws_.begin(), pendingRedraws_.end(), &child));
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

void RepaintManager::PaintClient(QPainter &painter, const QRect &dirty)
{
    const GridRect area = ToGridRect(dirty);
    if (ControlGrid::TileCount(area) > kMaxPaintTiles) {
        ShownChildren shown(dirty);
        for (int i = owner_.ControlCount() - 1; i >= 0; --i) {
            TControl *c = owner_.Controls(i);
            if (!c->IsWindowed() && c->Visible() && BoundsOf(*c).Meets(area) && !shown.Take(c, BoundsOf(*c)))
                break;
        }
        PaintShown(painter, dirty, shown.TopFirst(), shown.BackgroundShows());
        return;
    }
    // Cell by cell, so that what is hidden is found among the few children
    // of one cell, and a small area needs only the few on top.
    ControlGrid::ForEachTile(area, [&](const GridRect &tile) {
        const QRect tileRect = ToQRect(tile);
        ShownChildren shown(tileRect);
        grid_.VisitDown(tile, [&](TControl *c, const GridRect &bounds) { return shown.Take(c, bounds); });
        PaintShown(painter, tileRect, shown.TopFirst(), shown.BackgroundShows());
    });
}

void RepaintManager::PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst,
                                bool background)
{
    TCanvas canvas(painter);
    if (background)
        owner_.PaintBackground(canvas, TRectOf(area));
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
        TControl *c = *it;
        const QRect bounds = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
        {
            SavedPainterState saved(painter);
            painter.setClipRect(bounds.intersected(area));
            painter.translate(bounds.topLeft());
            c->Paint(canvas);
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
    if (!state.redrawPending) {
        state.redrawPending = true;
        pendingRedraws_.push_back(&child);
    }
}

void RepaintManager::EndChildMove(const TControl &child)
{
    // A hidden child, or one that would paint nothing, changes no pixel
    // where it is now.
    if (owner_.HandleAllocated() && child.Visible() && !child.PaintsNothing())
        owner_.Native().ClientWidget()->update(NativeRect(child.Left(), child.Top(), child.Width(), child.Height()));
}

void RepaintManager::InvalidateChild(const TControl &child)
{
    // A pending child's rectangle is redrawn at the next paint anyway, which
    // only has to be asked for; one that does not show and would paint
    // nothing changes no pixel.
    const ChildState &state = children_.at(&child);
    if (state.redrawPending)
        EndChildMove(child);
    else if (state.mayShow || !child.PaintsNothing())
        owner_.InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
}

void RepaintManager::TakePendingRedraws()
{
    ClientSurface *surface = owner_.HandleAllocated() ? owner_.Native().Surface() : nullptr;
    for (const TControl *child : pendingRedraws_) {
        children_.at(child).redrawPending = false;
        if (surface && child->Visible() && !child->PaintsNothing())
            surface->MarkStale(NativeRect(child->Left(), child->Top(), child->Width(), child->Height()));
    }
    pendingRedraws_.clear();
}
