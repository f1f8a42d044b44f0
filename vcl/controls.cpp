#include "vcl/controls.h"

#include "vcl/accessibility.h"
#include "vcl/native_widgets.h"

#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

// Far beyond any screen, and within what QWidget and QRect accept.
constexpr std::int64_t kNativeLimit = std::int64_t{1} << 24;

std::int64_t ClampNative(std::int64_t v)
{
    return std::clamp(v, -kNativeLimit, kNativeLimit);
}

// Positions are 32-bit; a point relative to a control far away wraps as the
// 32-bit arithmetic of the window system would.
int Wrap32(std::int64_t v)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

bool Contains(const TControl &c, std::int64_t x, std::int64_t y)
{
    return x >= c.Left() && x < std::int64_t{c.Left()} + c.Width() && y >= c.Top()
        && y < std::int64_t{c.Top()} + c.Height();
}

} // namespace

QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const std::int64_t left = ClampNative(x);
    const std::int64_t top = ClampNative(y);
    const std::int64_t right = ClampNative(x + std::max<std::int64_t>(w, 0));
    const std::int64_t bottom = ClampNative(y + std::max<std::int64_t>(h, 0));
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// ---------------------------------------------------------------------------
// Capture

namespace {

// The control that receives every pointer event until `captureButton` is
// released. Cleared when that control is destroyed.
TControl *captureControl = nullptr;
TMouseButton captureButton = mbLeft;
// The window that holds the native grab, if any.
TWinControl *captureWindow = nullptr;
// Where the pointer was last seen, for a release that the window system
// never sent.
TPoint lastPointer;

TShiftStateFlag ButtonFlag(TMouseButton button)
{
    switch (button) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    }
    return ssLeft;
}

} // namespace

void SetCapture(HWND Window)
{
    if (!Window)
        return;
    if (captureWindow && captureWindow != Window)
        ReleaseCapture();
    captureWindow = Window;
    QWidget *widget = Window->NativeWidget();
    if (widget->isVisible())
        widget->grabMouse();
}

void ReleaseCapture()
{
    if (!captureWindow)
        return;
    TWinControl *window = captureWindow;
    captureWindow = nullptr;
    if (window->HandleAllocated() && QWidget::mouseGrabber() == window->NativeWidget())
        window->NativeWidget()->releaseMouse();
}

HWND GetCapture() noexcept
{
    return captureWindow;
}

TControl *GetCaptureControl() noexcept
{
    return captureControl;
}

void CancelCapture()
{
    TControl *control = captureControl;
    captureControl = nullptr;
    ReleaseCapture();
    if (control) {
        const TPoint origin = control->ScreenOrigin();
        control->MouseUp(captureButton, {}, Wrap32(lastPointer.X - origin.X), Wrap32(lastPointer.Y - origin.Y));
    }
}

void DeliverMouse(TWinControl *receiver, const MouseInput &input)
{
    lastPointer = input.screen;

    // A held button whose release never reached us (the window system took
    // the pointer away): end that capture as its release would.
    const bool captureRelease = input.kind == MouseInput::Release && input.button == captureButton;
    if (captureControl && !captureRelease && !input.shift.Contains(ButtonFlag(captureButton)))
        CancelCapture();

    TControl *target = captureControl;
    if (!target) {
        TWinControl *window = captureWindow ? captureWindow : receiver;
        const TPoint client = window->ClientOrigin();
        target = window->ControlAtPos(input.screen.X - client.X, input.screen.Y - client.Y);
        if (!target)
            target = window;
    }

    switch (input.kind) {
    case MouseInput::Press:
        // While one button holds the capture, the presses and releases of
        // the others are not delivered.
        if (captureControl)
            return;
        captureControl = target;
        captureButton = input.button;
        break;
    case MouseInput::Release:
        if (captureControl && input.button != captureButton)
            return;
        captureControl = nullptr;
        break;
    case MouseInput::Move:
        break;
    }

    const TPoint origin = target->ScreenOrigin();
    const int x = Wrap32(input.screen.X - origin.X);
    const int y = Wrap32(input.screen.Y - origin.Y);
    switch (input.kind) {
    case MouseInput::Press: target->MouseDown(input.button, input.shift, x, y); break;
    case MouseInput::Move: target->MouseMove(input.shift, x, y); break;
    case MouseInput::Release: target->MouseUp(input.button, input.shift, x, y); break;
    }
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    if (captureControl == this)
        captureControl = nullptr;
    if (parent_) {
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
        ParentFontChanged();
        ParentColorChanged();
    }
    ParentChanged();
    if (parent_) {
        Invalidate();
        parent_->ChildLayoutChanged(this);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    const bool drawn = !IsWindowed();
    if (drawn)
        Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (drawn)
        Invalidate();
    BoundsChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

void TControl::ShiftBy(int dx, int dy)
{
    if (!IsWindowed())
        Invalidate();
    left_ = Wrap32(std::int64_t{left_} + dx);
    top_ = Wrap32(std::int64_t{top_} + dy);
    BoundsChanged();
}

void TControl::SetVisible(bool Value)
{
    if (Value == visible_)
        return;
    visible_ = Value;
    if (!IsWindowed())
        Invalidate();
    VisibleChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

bool TControl::Showing() const noexcept
{
    return visible_ && parent_ && parent_->Showing();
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
        parent_->InvalidateClientRect(left_, top_, width_, height_);
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    while (!controls_.empty())
        delete controls_.back();
    if (captureWindow == this)
        ReleaseCapture();
    delete widget_;
    widget_ = nullptr;
}

void TWinControl::InsertControl(TControl *control)
{
    controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl *control) noexcept
{
    if (!control->IsWindowed())
        ForgetAccessibleControl(control);
    auto it = std::find(controls_.rbegin(), controls_.rend(), control);
    if (it != controls_.rend())
        controls_.erase(std::next(it).base());
}

TControl *TWinControl::ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl *c = *it;
        if (!c->IsWindowed() && c->Visible() && Contains(*c, X, Y))
            return c;
    }
    return nullptr;
}

HWND TWinControl::Handle()
{
    NativeWidget();
    return this;
}

QWidget *TWinControl::NativeWidget()
{
    if (!widget_) {
        widget_ = CreateNativeWidget();
        Q_ASSERT_X(widget_, "TWinControl::NativeWidget", "a windowed control must make a widget");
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
        widget_->setGeometry(NativeRect(Left(), Top(), Width(), Height()));
        widget_->setVisible(Visible());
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
    // What lies under an opaque control that covers the whole area is never
    // seen: start from the topmost such control.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = controls_.size(); i-- > 0;) {
        const TControl *c = controls_[i];
        if (!c->IsWindowed() && c->Visible() && c->Opaque()
            && NativeRect(c->Left(), c->Top(), c->Width(), c->Height()).contains(dirty)) {
            first = i;
            covered = true;
            break;
        }
    }
    if (!covered)
        PaintBackground(painter, dirty);
    for (std::size_t i = first; i < controls_.size(); ++i) {
        TControl *c = controls_[i];
        if (c->IsWindowed() || !c->Visible())
            continue;
        const QRect area = NativeRect(c->Left(), c->Top(), c->Width(), c->Height());
        if (!area.intersects(dirty))
            continue;
        painter.save();
        painter.setClipRect(area.intersected(dirty));
        painter.translate(area.topLeft());
        c->Paint(painter);
        painter.restore();
    }
}

void TWinControl::InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H)
{
    if (!widget_)
        return;
    QWidget *client = ClientWidget();
    const QRect area = NativeRect(X, Y, W, H).intersected(client->rect());
    if (area.isEmpty())
        return;
    if (auto *surface = dynamic_cast<SurfaceWidget *>(client))
        surface->invalidate(area);
    else
        client->update(area);
}

void TWinControl::InvalidateClient()
{
    if (!widget_)
        return;
    if (auto *surface = dynamic_cast<SurfaceWidget *>(ClientWidget()))
        surface->invalidateAll();
    else
        ClientWidget()->update();
}

TPoint TWinControl::ClientOrigin() const
{
    return ScreenOrigin();
}
