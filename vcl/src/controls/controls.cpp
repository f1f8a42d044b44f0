// Controls and windowed controls.
//
//   Native geometry          NativeRect
//   TControl                 parent, bounds, visibility, caption, font,
//                            colour, mouse events
//   TWinControl: children    coming, going, being destroyed, hit-testing
//   TWinControl: native      the native widget, made and kept up to date
//   TWinControl: client      the background, invalidating the client area
//
// What of the client area is drawn again, and painting it, is the repaint
// engine's (repaint_manager.cpp).

#include "vcl/controls.h"

#include "controls/accessibility_p.h"
#include "controls/controls_p.h"
#include "painting/graphics_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "painting/repaint_manager_p.h"

#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Far beyond any screen, and within what QWidget and QRect accept.
constexpr std::int64_t kNativeLimit = std::int64_t{1} << 24;

// Holds a coordinate within the limit in both directions; NativeRect applies it to edges, not to
// sizes.
std::int64_t ClampNative(std::int64_t v)
{
    return std::clamp(v, -kNativeLimit, kNativeLimit);
}

} // namespace

// ---------------------------------------------------------------------------
// Native geometry

QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // The edges are clamped and the size is taken from them, so a rectangle crossing the limit is
    // cut, not moved. With x = 16777210 and w = 100, the right edge becomes 16777216 and the width
    // 6. A negative width or height counts as 0.
    const std::int64_t left = ClampNative(x);
    const std::int64_t top = ClampNative(y);
    const std::int64_t right = ClampNative(x + std::max<std::int64_t>(w, 0));
    const std::int64_t bottom = ClampNative(y + std::max<std::int64_t>(h, 0));
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// ---------------------------------------------------------------------------
// TControl

TControl::~TControl()
{
    // A control may die while it holds the mouse; the capture must not keep a pointer to it.
    ForgetCaptureOf(this);
    if (parent_)
        parent_->ChildDestroyed(this);
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == parent_)
        return;
    if (TWinControl *old = parent_) {
        // Asked for while parent_ is still the old parent, whose surface has to be painted again
        // where the control stood.
        Invalidate();
        old->RemoveControl(this);
        parent_ = nullptr;
        // Comes after the control is off the list and has no parent, so that the old parent lays
        // out only what remains.
        old->ChildLayoutChanged(this);
    }
    if (AParent) {
        AParent->InsertControl(this);
        parent_ = AParent;
        // Follows InsertControl, which tells the repaint manager of the child through ChildCame.
        AParent->Repaint().IndexChild(*this);
        if (!IsWindowed())
            AParent->Repaint().BeginChildMove(*this);
        ParentFontChanged();
        ParentColorChanged();
    }
    ParentChanged();
    if (parent_) {
        if (IsWindowed())
            Invalidate();
        else
            parent_->Repaint().EndChildMove(*this);
        parent_->ChildLayoutChanged(this);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    // Only a drawn control on a parent needs its old and new places painted again; a windowed one
    // moves its widget in BoundsChanged.
    const bool drawn = !IsWindowed() && parent_;
    if (drawn)
        parent_->Repaint().BeginChildMove(*this);
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    // Drawn and windowed children are both indexed, and before EndChildMove, so that the index
    // holds the new bounds by then.
    if (parent_)
        parent_->Repaint().IndexChild(*this);
    if (drawn)
        parent_->Repaint().EndChildMove(*this);
    BoundsChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

void TControl::ShiftBy(int dx, int dy)
{
    // Must precede the change of left_ and top_, as it marks the place the control is leaving.
    if (!IsWindowed())
        Invalidate();
    left_ = Wrap32(std::int64_t{left_} + dx);
    top_ = Wrap32(std::int64_t{top_} + dy);
    if (parent_)
        parent_->Repaint().IndexChild(*this);
    // For a windowed control this moves the native widget. The parent's ChildLayoutChanged is not
    // called, so the caller has to see to any layout that depends on the position.
    BoundsChanged();
}

void TControl::SetVisible(bool Value)
{
    if (Value == visible_)
        return;
    visible_ = Value;
    // Done for hiding as well as showing, since the index must know the child's present
    // visibility.
    if (parent_)
        parent_->Repaint().IndexChild(*this);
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
    // A new control has an empty name and an empty caption, so its first name becomes its caption
    // too, unless a caption was set before.
    if (caption_ == OldName)
        SetCaption(Name());
}

void TControl::SetFont(const TFont &Value)
{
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
    // Reached from SetParent, SetParentFont and the parent's FontChanged. A control without a
    // parent keeps its font.
    if (parentFont_ && parent_ && !(parent_->font_ == font_)) {
        font_ = parent_->font_;
        FontChanged();
    }
}

void TControl::SetColor(TColor Value)
{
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
    // ColorChanged of a windowed control calls this for its children in turn, so a colour runs
    // down the tree until a control has its own or already matches.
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
    // ClientOrigin of the parent calls ScreenOrigin again, so the sum runs over the whole chain of
    // parents.
    const TPoint client = parent_->ClientOrigin();
    return {client.X + left_, client.Y + top_};
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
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
    if (IsWindowed())
        static_cast<TWinControl *>(this)->InvalidateClient();
    else if (parent_)
        parent_->Repaint().InvalidateChild(*this);
}

// ---------------------------------------------------------------------------
// TWinControl: children

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner, true), repaint_(std::make_unique<RepaintManager>(*this))
{
}

TWinControl::~TWinControl()
{
    // What arrives from here on, while the children go, is dropped.
    if (native_)
        native_->detach();
    // From here on ChildDestroyed neither asks for repainting nor calls ChildLayoutChanged, as the
    // whole surface is going.
    destroying_ = true;
    // The list shrinks because the destructor of each child calls ChildDestroyed here. The widgets
    // of windowed children thus go before this control's own widget, which would otherwise delete
    // them as its Qt children.
    while (!controls_.empty())
        delete controls_.back();
    ForgetCaptureOf(this);
    // Cleared first: the widget going tells the guard that its owner took it.
    if (NativeWidget *native = std::exchange(native_, nullptr))
        delete native->widget();
}

void TWinControl::InsertControl(TControl *control)
{
    // The list runs from bottom to top, so a newcomer lies above its siblings.
    controls_.push_back(control);
    repaint_->ChildCame(*control);
}

void TWinControl::ChildDestroyed(TControl *child)
{
    // Called from the destructor of TControl, when the child's derived parts are already gone:
    // only what TControl itself holds may be used of it.
    if (!destroying_ && !child->IsWindowed())
        repaint_->ChildDestroyed(*child);
    RemoveControl(child);
    // Cleared before the layout is told, so that the child no longer counts as placed here.
    child->parent_ = nullptr;
    if (!destroying_)
        ChildLayoutChanged(child);
}

void TWinControl::RemoveControl(TControl *control) noexcept
{
    // Drops the accessible object along with the place on the parent; one made for the next parent
    // starts afresh.
    if (!control->IsWindowed())
        ForgetAccessibleControl(control);
    repaint_->ChildLeft(*control);
    // Searched from the back, since the destructor deletes the last child first and then finds it
    // at once.
    auto it = std::find(controls_.rbegin(), controls_.rend(), control);
    if (it != controls_.rend())
        controls_.erase(std::next(it).base());
}

TControl *TWinControl::ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept
{
    return repaint_->ControlAtPos(X, Y);
}

// ---------------------------------------------------------------------------
// TWinControl: native

HWND TWinControl::Handle()
{
    // Makes sure that the widget exists; the handle itself is the control's own address.
    Native();
    return this;
}

NativeWidget &TWinControl::Native()
{
    if (!native_) {
        // Assigned before UpdateNativeWidget, which does nothing while native_ is null.
        native_ = CreateNativeWidget();
        Q_ASSERT_X(native_, "TWinControl::Native", "a windowed control must make a widget");
        // The control is the widget's one owner; were it deleted anywhere
        // else, the control must not delete it again.
        QObject::connect(native_->widget(), &QObject::destroyed, [this] {
            Q_ASSERT_X(!native_, "TWinControl", "a windowed control's widget was deleted by someone else");
            native_ = nullptr;
        });
        UpdateNativeWidget();
    }
    return *native_;
}

void TWinControl::UpdateNativeWidget()
{
    if (!native_)
        return;
    QWidget *widget = native_->widget();
    if (Parent()) {
        // Calling Native on the parent makes its widget if need be, so asking for one control's
        // widget makes those of its parents as well.
        QWidget *parentWidget = Parent()->Native().clientWidget();
        // Only on a real change: setParent hides a widget, and raise would alter the stacking with
        // every change of bounds.
        if (widget->parentWidget() != parentWidget) {
            widget->setParent(parentWidget);
            widget->raise();
        }
        widget->setGeometry(NativeRect(Left(), Top(), Width(), Height()));
        // Comes after setParent, which has hidden the widget, and so shows it again if the control
        // is visible.
        widget->setVisible(Visible());
    } else if (widget->parentWidget()) {
        // Out of the old parent's widget, which would otherwise delete it
        // with itself. Taking it out hides it.
        widget->setParent(nullptr);
    } else {
        widget->hide();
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
    QWidget *widget = Native().widget();
    // The widget may already sit in the right parent, for instance when Native has just made it;
    // otherwise UpdateNativeWidget moves it there and raises it. Either way it ends on top, as the
    // control does in the parent's list.
    if (widget->parentWidget() && Parent() && widget->parentWidget() == Parent()->Native().clientWidget())
        widget->raise();
    UpdateNativeWidget();
}

void TWinControl::FontChanged()
{
    // A widget that does not exist yet is not made for this. The children are told in any case;
    // those with a font of their own ignore it.
    if (native_)
        native_->widget()->setFont(FontToQFont(Font()));
    for (TControl *child : controls_)
        child->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    InvalidateClient();
    for (TControl *child : controls_)
        child->ParentColorChanged();
}

// ---------------------------------------------------------------------------
// TWinControl: client

void TWinControl::PaintBackground(TCanvas &Canvas, const TRect &Dirty)
{
    Canvas.Painter().fillRect(QRectOf(Dirty), ColorToQColor(Color()));
}

void TWinControl::InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H)
{
    // The repaint manager is told even without a widget and gets the area uncut by the client's
    // size.
    repaint_->AreaChanged(NativeRect(X, Y, W, H));
    if (!native_)
        return;
    QWidget *client = native_->clientWidget();
    // Cut to the client area: in a client of 200 by 100, a rectangle of 50 by 50 at (190, 90)
    // leaves 10 by 10. One that lies wholly outside asks for no update.
    const QRect area = NativeRect(X, Y, W, H).intersected(client->rect());
    if (!area.isEmpty())
        client->update(area);
}

void TWinControl::InvalidateClient()
{
    repaint_->ClientChanged();
    if (native_)
        native_->clientWidget()->update();
}

TPoint TWinControl::ClientOrigin() const
{
    // The client area begins at the control's own corner, so child positions count from there.
    return ScreenOrigin();
}
