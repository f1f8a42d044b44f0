#pragma once
// The repaint engine of a windowed control's client area: where its shown
// drawn children lie, which of them came or moved since the surface last
// painted, which may show in the surface's retained picture, and painting
// the shown children over the background. Each windowed control owns one;
// what its drawn children do that changes pixels passes through it.

#include "vcl/control_grid.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;
class QRect;
class TControl;
class TWinControl;

class RepaintManager {
public:
    explicit RepaintManager(TWinControl &owner) : owner_(owner) {}

    // A child came to the owner: it goes on top of the stacking order.
    void ChildCame(const TControl &child);
    // A child left the owner, or is being destroyed: nothing of it but its
    // address is asked.
    void ChildLeft(const TControl &child) noexcept;
    // A drawn child is being destroyed and only its TControl part is left:
    // where its pixels may show is drawn again.
    void ChildDestroyed(const TControl &child);

    // Brings a child's entry in the grid up to date after it moved, was
    // shown or hidden, or came here.
    void IndexChild(TControl &child);
    // A drawn child is about to move, or has just come here: where it shows
    // now is marked for redrawing, and where it ends up will be when the
    // surface paints next, so that the places it passes through in between
    // are not drawn again.
    void BeginChildMove(const TControl &child);
    // Asks for the paint that will redraw where a moving child is now, if it
    // shows there.
    void EndChildMove(const TControl &child);
    // A child's rectangle changed its look.
    void InvalidateChild(const TControl &child);

    // The topmost visible drawn child under a point in client coordinates.
    TControl *ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept;

    // Marks the rectangles of the drawn children that came or moved since
    // the last paint for redrawing; the surface calls it as it paints.
    void TakePendingRedraws();
    // Paints `dirty` as the background with the drawn children on it, first
    // to last; those hidden there under opaque children are left out.
    void PaintClient(QPainter &painter, const QRect &dirty);

private:
    struct ChildState {
        // The place in the stacking order, higher above: given when the
        // child comes, which always puts it on top.
        std::uint64_t stackOrder = 0;
        // Came or moved since the owner last painted: its rectangle is
        // marked for redrawing when the surface paints next. Where it was
        // before has been marked already.
        bool redrawPending = false;
        // Pixels the child painted may show in the retained picture, at its
        // rectangle: set when it is painted, cleared when it moves.
        bool mayShow = false;
    };

    // Paints `area`: the background when `background`, then the drawn
    // children given top first, bottom to top.
    void PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst, bool background);

    TWinControl &owner_;
    std::unordered_map<const TControl *, ChildState> children_;
    std::uint64_t nextStackOrder_ = 0;
    // The children whose redrawPending is set.
    std::vector<const TControl *> pendingRedraws_;
    // The shown drawn children, by where they lie.
    ControlGrid grid_;
};
