// Windowed controls: their children coming, going and being destroyed, hit-
// testing, the native widget made and kept up to date, and the client area.

#include "vcl/controls.h"

#include "controls/accessibility_p.h"
#include "controls/controls_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "painting/canvas_p.h"
#include "painting/colors_p.h"
#include "painting/fonts_p.h"
#include "painting/repaint_manager_p.h"
#include "platform/hide_after_last_frame_p.h"
#include "platform/native_rect_p.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------
// Children

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner, true), repaint_(std::make_unique<RepaintManager>())
{
}

TWinControl::~TWinControl()
{
    // What arrives from here on, while the children go, is dropped.
    if (native_) {
        native_->untie();
        native_->detach();
    }
    destroying_ = true;
    while (!controls_.empty())
        delete controls_.back();
    ForgetCaptureOf(this);
    repaint_->SetSurface(nullptr);
    // A window that is shown goes from the screen as every window does
    // (hide_after_last_frame_p.h), and is deleted once it has.
    if (NativeWidget *native = std::exchange(native_, nullptr))
        DeleteAfterHiding(native->widget());
}

void TWinControl::InsertControl(TControl *control)
{
    controls_.push_back(control);
    if (control->Drawn())
        repaint_->ChildCame(*control->Drawn());
}

void TWinControl::ChildDestroyed(TControl *child)
{
    if (!destroying_ && child->Drawn())
        repaint_->ChildDestroyed(*child->Drawn());
    RemoveControl(child);
    child->parent_ = nullptr;
    if (!destroying_)
        ChildLayoutChanged(child);
}

void TWinControl::RemoveControl(TControl *control) noexcept
{
    if (control->Drawn()) {
        ForgetAccessibleControl(control);
        repaint_->ChildLeft(*control->Drawn());
    }
    auto it = std::find(controls_.rbegin(), controls_.rend(), control);
    if (it != controls_.rend())
        controls_.erase(std::next(it).base());
}

TControl *TWinControl::ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept
{
    // Every child the manager knows is a drawn control.
    PaintedChild *child = repaint_->ChildAt(X, Y);
    return child ? static_cast<TControl *>(child) : nullptr;
}

// ---------------------------------------------------------------------------
// The native widget

HWND TWinControl::Handle()
{
    Native();
    return this;
}

NativeWidget &TWinControl::Native()
{
    if (!native_) {
        native_ = CreateNativeWidget();
        Q_ASSERT_X(native_, "TWinControl::Native", "a windowed control must make a widget");
        native_->tieTo(this);
        repaint_->SetSurface(native_->clientWidget());
        UpdateNativeWidget();
    }
    return *native_;
}

void TWinControl::NativeWidgetGone() noexcept
{
    // The control is the widget's one owner: were it deleted anywhere else,
    // the control must not delete it again.
    Q_ASSERT_X(false, "TWinControl", "a windowed control's widget was deleted by someone else");
    native_ = nullptr;
    repaint_->SetSurface(nullptr);
}

void TWinControl::UpdateNativeWidget()
{
    if (!native_)
        return;
    QWidget *widget = native_->widget();
    if (Parent()) {
        QWidget *parentWidget = Parent()->Native().clientWidget();
        if (widget->parentWidget() != parentWidget) {
            widget->setParent(parentWidget);
            widget->raise();
        }
        widget->setGeometry(NativeRect(Left(), Top(), Width(), Height()));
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
    if (widget->parentWidget() && Parent() && widget->parentWidget() == Parent()->Native().clientWidget())
        widget->raise();
    UpdateNativeWidget();
}

void TWinControl::FontChanged()
{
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
// The client area

void TWinControl::PaintBackground(TCanvas &Canvas, const TRect &Dirty)
{
    Canvas.Painter().fillRect(QRectOf(Dirty), ColorToQColor(Color()));
}

void TWinControl::InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H)
{
    repaint_->MarkArea(NativeRect(X, Y, W, H));
}

void TWinControl::InvalidateClient()
{
    repaint_->MarkAll();
}

TPoint TWinControl::ClientOrigin() const
{
    return ScreenOrigin();
}
