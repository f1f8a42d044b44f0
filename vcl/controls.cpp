/*
 * Keeps a tree of controls in which windowed ones own a Qt widget and drawn ones are painted by
 * their parent. Changes of place, parent or visibility update the parent's grid and then call
 * virtual hooks, through which TWinControl updates its widget. Moves of drawn children run between
 * BeginChildMove and EndChildMove, which share mayShow_ and pendingRedraws_ with painting: the old
 * place is marked at once, the final one in TakePendingRedraws. PaintClient then works out what
 * opaque children leave uncovered and paints it bottom to top.
 */
#include "vcl/controls.h"

#include "vcl/accessibility.h"
#include "vcl/control_grid.h"
#include "vcl/mouse_capture.h"
#include "vcl/client_surface.h"

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Far beyond any screen, and within what QWidget and QRect accept.
constexpr std::int64_t kNativeLimit = std::int64_t{1} << 24;

std::int64_t ClampNative(std::int64_t v)
{
    return std::clamp(v, -kNativeLimit, kNativeLimit);
}

GridRect BoundsOf(const TControl &c)
{
    // The sums are made in 64 bits, so a control at Left 2147483647 with Width 10 ends at
    // 2147483657 instead of overflowing. A negative size counts as zero.
    return {c.Left(), c.Top(), std::int64_t{c.Left()} + std::max(c.Width(), 0),
            std::int64_t{c.Top()} + std::max(c.Height(), 0)};
}

GridRect ToGridRect(const QRect &r)
{
    // The right and bottom edges are exclusive. QRect::right() is one less than x + width, so the
    // edges are computed from the size: x 0 and width 10 give 10, not 9.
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
        // A child that is fully covered is skipped, but the walk goes on, since one further down
        // may still meet the open part.
        if (!open_.intersects(rect))
            return true;
        topFirst_.push_back(child);
        // A child that is not opaque leaves its area open, so whatever lies below it is gathered
        // too.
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

QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // The edges are clamped, not the size, so an edge within range stays where it is: x -20000000
    // with w 20000100 gives left -16777216 and right 100. A rectangle wholly out of range becomes
    // empty.
    const std::int64_t left = ClampNative(x);
    const std::int64_t top = ClampNative(y);
    const std::int64_t right = ClampNative(x + std::max<std::int64_t>(w, 0));
    const std::int64_t bottom = ClampNative(y + std::max<std::int64_t>(h, 0));
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    ForgetCaptureOf(this);
    if (parent_) {
        // The derived parts are already destroyed, so IsWindowed answers false here even for a
        // windowed control, and Invalidate goes to the parent. It must run before RemoveControl,
        // which clears the flags it depends on.
        Invalidate();
        TWinControl *parent = parent_;
        parent->RemoveControl(this);
        parent_ = nullptr;
        parent->ChildLayoutChanged(this);
    }
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == parent_)
        return;
    if (TWinControl *old = parent_) {
        Invalidate();
        old->RemoveControl(this);
        parent_ = nullptr;
        old->ChildLayoutChanged(this);
    }
    if (AParent) {
        AParent->InsertControl(this);
        parent_ = AParent;
        // IndexChild places a child only if its parent_ is this parent, and it uses the stacking
        // number from InsertControl, so both steps above must come first.
        AParent->IndexChild(this);
        // mayShow_ is false at this point, so this marks no old place; it just queues the child
        // for redrawing where it is when the parent next paints.
        if (!IsWindowed())
            AParent->BeginChildMove(*this);
        ParentFontChanged();
        ParentColorChanged();
    }
    ParentChanged();
    if (parent_) {
        if (IsWindowed())
            Invalidate();
        else
            parent_->EndChildMove(*this);
        parent_->ChildLayoutChanged(this);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    const bool drawn = !IsWindowed() && parent_;
    // This reads the old rectangle, so it must run before the fields change, as EndChildMove must
    // run after. If a child moves from Left 0 to 10 and then 20 between two paints, 0 is marked by
    // the first move, 10 is never marked, and 20 is marked when the paint starts.
    if (drawn)
        parent_->BeginChildMove(*this);
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (parent_)
        parent_->IndexChild(this);
    if (drawn)
        parent_->EndChildMove(*this);
    BoundsChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

void TControl::ShiftBy(int dx, int dy)
{
    if (!IsWindowed())
        Invalidate();
    // The sum is made in 64 bits so that it cannot overflow before Wrap32 brings it back to an
    // int.
    left_ = Wrap32(std::int64_t{left_} + dx);
    top_ = Wrap32(std::int64_t{top_} + dy);
    if (parent_)
        parent_->IndexChild(this);
    BoundsChanged();
}

void TControl::SetVisible(bool Value)
{
    if (Value == visible_)
        return;
    visible_ = Value;
    if (parent_)
        parent_->IndexChild(this);
    // InvalidateChild does not look at visibility unless a redraw is pending, so the area of a
    // child just hidden is repainted without it. A pending child has not been painted at its
    // present place, so hiding it needs no repaint there.
    if (!IsWindowed())
        Invalidate();
    VisibleChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

void TControl::SetCaption(const String &Value)
{
    if (Value == caption_)
        return;
    caption_ = Value;
    CaptionChanged();
    Invalidate();
}

void TControl::NameChanged(const String &OldName)
{
    // SetName stores the new name before calling this. Name and caption both start empty, so
    // naming a fresh control Button1 also makes that its caption, while a caption set to OK
    // survives renaming.
    if (caption_ == OldName)
        SetCaption(Name());
}

void TControl::SetFont(const TFont &Value)
{
    // Cleared even when the font is the same, so that later changes of the parent's font no longer
    // reach this control.
    parentFont_ = false;
    if (Value == font_)
        return;
    font_ = Value;
    FontChanged();
}

void TControl::SetParentFont(bool Value)
{
    parentFont_ = Value;
    ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    // Sets font_ directly, because SetFont would clear parentFont_. In a windowed control
    // FontChanged calls this for its children, so a change travels down the tree until it meets a
    // control that keeps its own font or already has this one.
    if (parentFont_ && parent_ && !(parent_->font_ == font_)) {
        font_ = parent_->font_;
        FontChanged();
    }
}

void TControl::SetColor(TColor Value)
{
    // As with SetFont, setting a colour ends following the parent, even if the colour is the same.
    parentColor_ = false;
    if (Value == color_)
        return;
    color_ = Value;
    ColorChanged();
    Invalidate();
}

void TControl::SetParentColor(bool Value)
{
    parentColor_ = Value;
    ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (parentColor_ && parent_ && parent_->color_ != color_) {
        color_ = parent_->color_;
        ColorChanged();
        Invalidate();
    }
}

TPoint TControl::ScreenOrigin() const
{
    if (!parent_)
        return {left_, top_};
    // The default ClientOrigin calls ScreenOrigin on the parent, so offsets add up to the root: a
    // form at 100, a panel at 10 and a label at 5 give 115.
    const TPoint client = parent_->ClientOrigin();
    return {client.X + left_, client.Y + top_};
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Calling an empty std::function throws, so a handler that is not set must be skipped.
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::Invalidate()
{
    // The cast holds as long as IsWindowed answers true for nothing but TWinControl and its
    // descendants.
    if (IsWindowed())
        static_cast<TWinControl *>(this)->InvalidateClient();
    else if (parent_)
        parent_->InvalidateChild(*this);
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner), grid_(std::make_unique<ControlGrid>()) {}

TWinControl::~TWinControl()
{
    // Each child's destructor takes it out of controls_, which ends the loop. Children go before
    // the widget because deleting a QWidget deletes its child widgets, which belong to their own
    // controls.
    while (!controls_.empty())
        delete controls_.back();
    ForgetCaptureOf(this);
    surface_ = nullptr;
    // Cleared first: the widget going tells the guard that its owner took it.
    delete std::exchange(widget_, nullptr);
}

void TWinControl::InsertControl(TControl *control)
{
    controls_.push_back(control);
    // Numbers only grow and are not reused, so the order in the grid agrees with the order in
    // controls_ without renumbering when a child leaves.
    control->stackOrder_ = nextStackOrder_++;
}

void TWinControl::IndexChild(TControl *child)
{
    if (child->parent_ == this && !child->IsWindowed() && child->Visible())
        grid_->Place(child, child->stackOrder_, BoundsOf(*child));
    else
        grid_->Remove(child);
}

void TWinControl::RemoveControl(TControl *control) noexcept
{
    if (!control->IsWindowed())
        ForgetAccessibleControl(control);
    grid_->Remove(control);
    control->mayShow_ = false;
    // A control left in this list would be used by TakePendingRedraws after it is gone. The flag
    // keeps it from being listed twice, so erasing one entry is enough.
    if (control->redrawPending_) {
        control->redrawPending_ = false;
        pendingRedraws_.erase(std::find(pendingRedraws_.begin(), pendingRedraws_.end(), control));
    }
    auto it = std::find(controls_.rbegin(), controls_.rend(), control);
    if (it != controls_.rend())
        controls_.erase(std::next(it).base());
}

TControl *TWinControl::ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept
{
    // No 32-bit control reaches a point outside this range.
    constexpr std::int64_t kLowest = INT32_MIN;
    // The furthest exclusive edge is Left plus Width, both at most INT32_MAX. The range check also
    // keeps X + 1 and Y + 1 below from overflowing.
    constexpr std::int64_t kHighest = std::int64_t{INT32_MAX} * 2;
    if (X < kLowest || X > kHighest || Y < kLowest || Y > kHighest)
        return nullptr;
    TControl *found = nullptr;
    // The point is searched as a rectangle of one pixel. The first child visited is the topmost,
    // and returning false ends the walk.
    grid_->VisitDown(GridRect{X, Y, X + 1, Y + 1}, [&](TControl *c, const GridRect &) {
        found = c;
        return false;
    });
    return found;
}

HWND TWinControl::Handle()
{
    // The handle is the control itself; the call is made for its effect of creating the widget.
    NativeWidget();
    return this;
}

QWidget *TWinControl::NativeWidget()
{
    if (!widget_) {
        widget_ = CreateNativeWidget();
        Q_ASSERT_X(widget_, "TWinControl::NativeWidget", "a windowed control must make a widget");
        // The control is the widget's one owner; were it deleted anywhere
        // else, the control must not delete it again.
        QObject::connect(widget_, &QObject::destroyed, [this] {
            Q_ASSERT_X(!widget_, "TWinControl", "a windowed control's widget was deleted by someone else");
            widget_ = nullptr;
            surface_ = nullptr;
        });
        // Asks the parent for its client widget, which by default creates the parent's widget too,
        // and so on up the tree.
        UpdateNativeWidget();
    }
    return widget_;
}

void TWinControl::UpdateNativeWidget()
{
    if (!widget_)
        return;
    if (Parent()) {
        QWidget *parentWidget = Parent()->ClientWidget();
        if (widget_->parentWidget() != parentWidget) {
            widget_->setParent(parentWidget);
            widget_->raise();
        }
        // Geometry is relative to the parent widget, and QWidget::setParent hides the widget, so
        // position and visibility are set after any change of parent.
        widget_->setGeometry(NativeRect(Left(), Top(), Width(), Height()));
        widget_->setVisible(Visible());
    } else if (widget_->parentWidget()) {
        // Out of the old parent's widget, which would otherwise delete it
        // with itself. Taking it out hides it.
        widget_->setParent(nullptr);
    } else {
        widget_->hide();
    }
}

void TWinControl::BoundsChanged()
{
    UpdateNativeWidget();
}

void TWinControl::VisibleChanged()
{
    UpdateNativeWidget();
}

void TWinControl::ParentChanged()
{
    NativeWidget();
    // UpdateNativeWidget raises a widget only when it changes its parent. One already in the right
    // parent is raised here, to match the control's place at the end of controls_.
    if (widget_->parentWidget() && Parent() && widget_->parentWidget() == Parent()->ClientWidget())
        widget_->raise();
    UpdateNativeWidget();
}

void TWinControl::FontChanged()
{
    if (widget_)
        widget_->setFont(FontToQFont(Font()));
    for (TControl *child : controls_)
        child->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    InvalidateClient();
    for (TControl *child : controls_)
        child->ParentColorChanged();
}

void TWinControl::PaintBackground(QPainter &painter, const QRect &dirty)
{
    painter.fillRect(dirty, ColorToQColor(Color()));
}

void TWinControl::PaintClient(QPainter &painter, const QRect &dirty)
{
    const GridRect area = ToGridRect(dirty);
    if (ControlGrid::TileCount(area) > kMaxPaintTiles) {
        ShownChildren shown(dirty);
        // The last child is the topmost, so walking backwards gives ShownChildren the order it
        // needs.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            TControl *c = *it;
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
        // A child that lies across several cells is painted once in each where it shows, clipped
        // to that cell, so its Paint must draw the same picture every time.
        grid_->VisitDown(tile, [&](TControl *c, const GridRect &bounds) { return shown.Take(c, bounds); });
        PaintShown(painter, tileRect, shown.TopFirst(), shown.BackgroundShows());
    });
}

void TWinControl::PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst,
                             bool background)
{
    if (background)
        PaintBackground(painter, area);
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
        TControl *c = *it;
        const QRect bounds = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
        {
            SavedPainterState saved(painter);
            // Both rectangles are in client coordinates, so the clip must be set before the origin
            // moves to the child's corner. Clip and origin are saved per child, as translations
            // would otherwise add up.
            painter.setClipRect(bounds.intersected(area));
            painter.translate(bounds.topLeft());
            c->Paint(painter);
        }
        // Children hidden under opaque ones do not get here, so moving one that has not shown
        // since its last move marks nothing at its old place.
        if (!c->PaintsNothing())
            c->mayShow_ = true;
    }
}

void TWinControl::InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H)
{
    // Returning early also keeps ClientWidget from creating a widget just to repaint it.
    if (!widget_)
        return;
    QWidget *client = ClientWidget();
    const QRect area = NativeRect(X, Y, W, H).intersected(client->rect());
    if (area.isEmpty())
        return;
    if (surface_)
        surface_->Invalidate(area);
    else
        client->update(area);
}

void TWinControl::BeginChildMove(TControl &child)
{
    if (child.mayShow_)
        InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
    // Later moves before the next paint skip the marking above, since nothing was painted at the
    // places in between.
    child.mayShow_ = false;
    if (!child.redrawPending_) {
        child.redrawPending_ = true;
        pendingRedraws_.push_back(&child);
    }
}

void TWinControl::EndChildMove(TControl &child)
{
    // A hidden child, or one that would paint nothing, changes no pixel
    // where it is now.
    if (widget_ && child.Visible() && !child.PaintsNothing())
        ClientWidget()->update(NativeRect(child.Left(), child.Top(), child.Width(), child.Height()));
}

void TWinControl::InvalidateChild(TControl &child)
{
    // A pending child's rectangle is redrawn at the next paint anyway, which
    // only has to be asked for; one that does not show and would paint
    // nothing changes no pixel.
    if (child.redrawPending_)
        EndChildMove(child);
    else if (child.mayShow_ || !child.PaintsNothing())
        InvalidateClientRect(child.Left(), child.Top(), child.Width(), child.Height());
}

// Reads each rectangle as it is now, so a child that moved many times is marked once, at its final
// place. Clearing the flags lets the next move queue it again.
void TWinControl::TakePendingRedraws()
{
    for (TControl *child : pendingRedraws_) {
        child->redrawPending_ = false;
        if (surface_ && child->Visible() && !child->PaintsNothing())
            surface_->MarkStale(NativeRect(child->Left(), child->Top(), child->Width(), child->Height()));
    }
    pendingRedraws_.clear();
}

void TWinControl::InvalidateClient()
{
    if (!widget_)
        return;
    if (surface_)
        surface_->InvalidateAll();
    else
        ClientWidget()->update();
}

TPoint TWinControl::ClientOrigin() const
{
    return ScreenOrigin();
}
