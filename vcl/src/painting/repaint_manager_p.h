#pragma once
// The repaint engine of a windowed control's client area: where its shown
// drawn children lie, which of them may show where, and painting the shown
// children over the background. Each windowed control owns one; what its
// drawn children do that changes pixels passes through it and reaches Qt
// as an update of the area, which Qt paints when it next paints the window.

#include "painting/child_grid_p.h"

#include <cstdint>
#include <exception>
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
    // A drawn child is about to move, or has just come here: where it may
    // show now is drawn again.
    void BeginChildMove(const TControl &child);
    // A drawn child has moved: where it shows now is drawn again.
    void EndChildMove(const TControl &child);
    // A child's rectangle changed its look.
    void InvalidateChild(const TControl &child);
    // Part of the client area, or all of it, is to be drawn again because
    // it changed: a child whose painting failed there is tried again.
    void AreaChanged(const QRect &area) noexcept;
    void ClientChanged() noexcept;

    // The topmost visible drawn child under a point in client coordinates.
    TControl *ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept;

    // Paints `dirty` as the background with the drawn children on it, first
    // to last; those hidden there under opaque children are left out. A
    // child whose painting fails is left out from then on, until its area
    // changes, and what it drew before it failed is painted over at once,
    // as if it were not there; the same for
    // the background, which the owner's colour then stands for until the
    // whole client area changes. Returns
    // the first failure, for the caller to report once the paint has
    // ended; the rest of `dirty` is painted all the same.
    [[nodiscard]] std::exception_ptr PaintClient(QPainter &painter, const QRect &dirty);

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

    // Paints `area`: the background when `background`, then the drawn
    // children given top first, bottom to top.
    void PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst, bool background,
                    std::exception_ptr &failure);
    // Whether a child is left out of painting after a failure.
    bool LeftOut(const TControl &child) const;
    void ClearFailure(ChildState &state) noexcept;

    TWinControl &owner_;
    std::unordered_map<const TControl *, ChildState> children_;
    std::uint64_t nextStackOrder_ = 0;
    // The children whose paintFailed is set.
    std::size_t failedChildren_ = 0;
    bool backgroundFailed_ = false;
    // The shown drawn children, by where they lie.
    ControlGrid grid_;
    // Reused from tile to tile.
    std::vector<TControl *> shown_;
};
