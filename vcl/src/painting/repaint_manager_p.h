#pragma once
// The repaint manager of a surface, the client area of a windowed control:
// where its shown drawn children lie, which of them may show where, what of
// it is out of date, and painting the children over the background. The
// manager owns the damage: what the children do that changes pixels is
// told to it, and it marks the area on the surface's widget, which Qt
// paints when it next paints the window. It knows the children only as
// PaintedChild (vcl/graphics.h) shows them.

#include "painting/child_grid_p.h"
#include "painting/surface_background_p.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

class QPainter;
class QRect;

// A child to paint, and where it lies.
struct ShownChild {
    PaintedChild *child;
    GridRect bounds;
};

class RepaintManager {
public:
    // The widget whose area is marked, once the surface has one; null when
    // it has none (nothing is marked then, as there is nothing to paint).
    void SetSurface(QWidget *widget) noexcept { surface_ = widget; }

    // A drawn child came: it goes on top of the stacking order.
    void ChildCame(PaintedChild &child);
    // A drawn child left, or is being destroyed: nothing of it but its
    // address is asked.
    void ChildLeft(const PaintedChild &child) noexcept;
    // A drawn child is being destroyed, and how it paints can no longer be
    // asked: where its pixels may show is marked.
    void ChildDestroyed(const PaintedChild &child);

    // Brings a child's place in the grid up to date after it moved, was
    // shown or hidden, or came.
    void IndexChild(PaintedChild &child);
    // A drawn child is about to move, or has just come: where it may show
    // now is marked.
    void BeginChildMove(const PaintedChild &child);
    // A drawn child has moved: where it shows now is marked.
    void EndChildMove(const PaintedChild &child);
    // A child's look changed.
    void InvalidateChild(const PaintedChild &child);

    // Part of the surface, or all of it, is out of date: it is marked, and a
    // child whose painting failed there is tried again.
    void MarkArea(const QRect &area) noexcept;
    void MarkAll() noexcept;

    // The topmost shown child under a point in surface coordinates.
    PaintedChild *ChildAt(std::int64_t x, std::int64_t y) const noexcept;

    // Paints `dirty`: the background with the shown children on it, first to
    // last, leaving out those that opaque children above hide there.
    //
    // A child whose painting fails is left out from then on, until its area
    // changes, and what it drew before it failed is painted over at once, as
    // if it were not there. The same holds for the background: once its
    // painting fails, its plain colour stands for it until the whole surface
    // changes. Returns the first failure, for the caller to report once the
    // paint has ended; the rest of `dirty` is painted all the same.
    [[nodiscard]] std::exception_ptr PaintClient(QPainter &painter, const QRect &dirty,
                                                 const SurfaceBackground &background);

private:
    struct ChildState {
        // The place in the stacking order, higher above: given when the
        // child comes, which always puts it on top.
        std::uint64_t stackOrder = 0;
        // Pixels the child painted may show at its rectangle: set when it
        // is painted, cleared when it moves or is hidden.
        bool mayShow = false;
        // Its painting failed, and it has not changed since.
        bool paintFailed = false;
    };

    // Paints `area`: the background when one is given, then the children
    // given top first, bottom to top.
    void PaintShown(QPainter &painter, const QRect &area, const std::vector<ShownChild> &topFirst,
                    const SurfaceBackground *background, std::exception_ptr &failure);
    // The children in `area` that are shown and not left out, top first.
    std::vector<ShownChild> ShownTopFirst(const GridRect &area) const;
    // Whether a child is left out of painting after a failure.
    bool LeftOut(const PaintedChild &child) const;
    void ClearFailure(ChildState &state) noexcept;
    void Mark(const PaintedChild &child) noexcept;

    QPointer<QWidget> surface_;
    std::unordered_map<const PaintedChild *, ChildState> children_;
    std::uint64_t nextStackOrder_ = 0;
    // The children whose paintFailed is set.
    std::size_t failedChildren_ = 0;
    bool backgroundFailed_ = false;
    // The shown children, by where they lie.
    ChildGrid grid_;
    // Reused from tile to tile.
    std::vector<ShownChild> shown_;
};
