// Forms.
//
//   The window           its native window, geometry, state, showing,
//                        closing and destroying
//   Focus and tab order  the first control's focus, the native tab chain
//   Scrolling            the scroll range and the scroll bars

#include "vcl/forms.h"

#include "controls/controls_p.h"
#include "forms/form_host_p.h"
#include "forms/form_widget_p.h"
#include "painting/fonts_p.h"
#include "platform/frame_margins_p.h"
#include "platform/hide_after_last_frame_p.h"

#include <QWindow>

#include <algorithm>
#include <climits>

namespace {

// Scroll amounts are worked out in 64 bits, but the bars take an int: -5 becomes 0 and
// 3,000,000,000 becomes INT_MAX.
int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, 0, INT_MAX));
}

} // namespace

// ---------------------------------------------------------------------------
// The window

TForm::TForm(TComponent *AOwner) : TWinControl(AOwner)
{
    SetVisible(false);
    SetColor(clBtnFace);
    SetFont(TFont{});
}

TForm::~TForm()
{
    if (FormHost *host = CurrentFormHost())
        host->FormDestroyed(*this);
    if (HandleAllocated())
        Window()->detach();
}

// The downcast holds only as long as CreateNativeWidget returns a FormWidget for a form.
FormWidget *TForm::Window()
{
    return static_cast<FormWidget *>(&NativeOf(*this));
}

// Applies the caption and font set before the window existed, as CaptionChanged does nothing until
// there is a handle.
NativeWidget *TForm::CreateNativeWidget()
{
    auto *window = new FormWidget(this);
    window->setWindowTitle(QString::fromStdString(Caption()));
    window->setFont(FontToQFont(Font()));
    return window;
}

// Before the window exists the outer width stands in for the client width; afterwards the
// surface's own width is used, without frame or scroll bar.
int TForm::ClientWidth() const
{
    return HandleAllocated() ? const_cast<TForm *>(this)->Window()->surface()->width() : Width();
}

int TForm::ClientHeight() const
{
    return HandleAllocated() ? const_cast<TForm *>(this)->Window()->surface()->height() : Height();
}

TPoint TForm::ClientOrigin() const
{
    const QPoint origin = const_cast<TForm *>(this)->Window()->surface()->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void TForm::CaptionChanged()
{
    if (HandleAllocated())
        Window()->setWindowTitle(QString::fromStdString(Caption()));
}

// A hidden window gets its bounds later, in VisibleChanged; a minimized or maximized one must not
// be pulled out of its state by them.
void TForm::BoundsChanged()
{
    if (HandleAllocated() && Window()->isVisible() && windowState_ == wsNormal)
        ApplyNativeGeometry();
}

// Width and Height are outer sizes, while resize() takes the size without the frame: 400 wide with
// 8 pixels of frame on each side asks for 384. Until the frame is known, margins count as 0 and
// the full 400 is asked for.
void TForm::ApplyNativeGeometry()
{
    FormWidget *window = Window();
    const QMargins frame = frameKnown_ ? FrameMargins(window) : QMargins();
    // While this is set, NativeWindowChanged returns at once, so move and resize cannot start
    // another round of geometry changes. The scroll bars are therefore updated here afterwards.
    applyingGeometry_ = true;
    window->move(Left(), Top());
    window->resize(std::max(1, Width() - frame.left() - frame.right()),
                   std::max(1, Height() - frame.top() - frame.bottom()));
    applyingGeometry_ = false;
    UpdateScrollBars();
}

void TForm::SetWindowState(TWindowState Value)
{
    // Stored even when no window is showing; VisibleChanged then shows the window in this state.
    windowState_ = Value;
    if (!HandleAllocated() || !Window()->isVisible())
        return;
    switch (Value) {
    case wsNormal: Window()->showNormal(); break;
    case wsMinimized: Window()->showMinimized(); break;
    case wsMaximized: Window()->showMaximized(); break;
    }
}

void TForm::VisibleChanged()
{
    FormWidget *window = Window();
    if (!Visible()) {
        HideAfterLastFrame(window);
        return;
    }
    // Shown again before its hide was done, the window stays.
    CancelHide(window);
    // Bounds set while hidden were skipped by BoundsChanged, so they are applied before the window
    // appears.
    ApplyNativeGeometry();
    FocusFirstControl();
    switch (windowState_) {
    case wsNormal: window->show(); break;
    case wsMinimized:
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->showMinimized();
        break;
    case wsMaximized: window->showMaximized(); break;
    }
}

void TForm::NativeWindowChanged()
{
    if (applyingGeometry_)
        return;
    FormWidget *window = Window();
    // Runs once per form. A window designed 400 wide is first shown with 400 inside the frame, 416
    // outside with 8-pixel borders; applying the geometry again shrinks the inside to 384.
    if (!frameKnown_ && window->isVisible() && FrameMargins(window) != QMargins()) {
        // The window manager has put its frame around the window: the
        // designed outer size can now be met.
        frameKnown_ = true;
        if (windowState_ == wsNormal)
            ApplyNativeGeometry();
    }
    UpdateScrollBars();
}

// Only the main form's closing goes to the host; another form, or one without a host, is hidden
// and not destroyed.
void TForm::Close()
{
    FormHost *host = CurrentFormHost();
    if (host && host->MainForm() == this)
        host->MainFormClosed();
    else
        Hide();
}

void TForm::DoDestroy()
{
    if (destroyed_)
        return;
    // Set before OnDestroy runs, so a handler that leads back here does not fire the event a
    // second time.
    destroyed_ = true;
    if (HandleAllocated())
        HideAfterLastFrame(Window());
    if (OnDestroy)
        OnDestroy(this);
}

// ---------------------------------------------------------------------------
// Focus and tab order

void TForm::FocusFirstControl()
{
    // The strict comparison lets the earlier control win a tie: tab orders 2, 1, 1 pick the second
    // control.
    TWinControl *first = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        auto *control = dynamic_cast<TWinControl *>(Controls(i));
        if (control && control->TabStop && control->Visible() && (!first || control->TabOrder < first->TabOrder))
            first = control;
    }
    if (first)
        NativeOf(*first).widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::UpdateTabOrder()
{
    std::vector<TWinControl *> chain;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto *control = dynamic_cast<TWinControl *>(Controls(i)); control && control->TabStop)
            chain.push_back(control);
    // Stable, so controls with equal TabOrder keep their order in Controls, matching the tie rule
    // in FocusFirstControl.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const TWinControl *a, const TWinControl *b) { return a->TabOrder < b->TabOrder; });
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(NativeOf(*chain[i - 1]).widget(), NativeOf(*chain[i]).widget());
}

// ---------------------------------------------------------------------------
// Scrolling

void TForm::ChildLayoutChanged(TControl *child)
{
    // The child has already changed, so its old edges come from extents_. Erasing through find()
    // removes one entry; erasing by value would also drop equal edges of other children.
    if (auto it = extents_.find(child); it != extents_.end()) {
        rights_.erase(rights_.find(it->second.right));
        bottoms_.erase(bottoms_.find(it->second.bottom));
        extents_.erase(it);
    }
    if (child->Parent() == this && child->Visible()) {
        // Children are shifted as the form scrolls, so the offset is added back: Left 10 at scroll
        // 50 with width 100 gives a right edge of 160 wherever the form is scrolled.
        const Extent extent{std::int64_t{child->Left()} + scrollX_ + std::max(child->Width(), 0),
                            std::int64_t{child->Top()} + scrollY_ + std::max(child->Height(), 0)};
        extents_.emplace(child, extent);
        rights_.insert(extent.right);
        bottoms_.insert(extent.bottom);
    }
    UpdateScrollBars();
}

std::int64_t TForm::HorzScrollRange() const noexcept
{
    // The last entry is the furthest edge; children lying wholly left of the origin give 0.
    return rights_.empty() ? 0 : std::max<std::int64_t>(0, *rights_.rbegin());
}

std::int64_t TForm::VertScrollRange() const noexcept
{
    return bottoms_.empty() ? 0 : std::max<std::int64_t>(0, *bottoms_.rbegin());
}

void TForm::UpdateScrollBars()
{
    if (!HandleAllocated() || updatingScrollBars_)
        return;
    // Laying out the bars can lead back here through resize events; the flag ends such nested
    // calls.
    updatingScrollBars_ = true;
    FormWidget *window = Window();
    const std::int64_t rangeX = AutoScroll ? HorzScrollRange() : 0;
    const std::int64_t rangeY = AutoScroll ? VertScrollRange() : 0;
    const int bar = window->scrollBarExtent();
    const int w = window->width();
    const int h = window->height();
    bool needX = rangeX > w;
    bool needY = rangeY > h;
    // A bar takes room from the other direction. In a 300 x 200 window with 16-pixel bars, ranges
    // of 310 and 190 need the horizontal bar, which leaves 184 of height, so the vertical one is
    // needed too.
    if (needX && !needY)
        needY = rangeY > h - bar;
    if (needY && !needX)
        needX = rangeX > w - bar;
    const int viewW = std::max(0, w - (needY ? bar : 0));
    const int viewH = std::max(0, h - (needX ? bar : 0));
    window->arrange(needX, needY);
    QScrollBar *horizontal = window->horizontalBar();
    QScrollBar *vertical = window->verticalBar();
    horizontal->setPageStep(std::max(1, viewW));
    vertical->setPageStep(std::max(1, viewH));
    horizontal->setSingleStep(8);
    vertical->setSingleStep(8);
    // The largest position brings the far edge to the view's edge: 310 - 284 = 26. A bar that is
    // not needed gets 0..0, which also puts its value back to 0.
    horizontal->setRange(0, needX ? ClampToInt(rangeX - viewW) : 0);
    vertical->setRange(0, needY ? ClampToInt(rangeY - viewH) : 0);
    updatingScrollBars_ = false;
}

void TForm::ScrollTo(int x, int y)
{
    const int dx = x - scrollX_;
    const int dy = y - scrollY_;
    if (dx == 0 && dy == 0)
        return;
    // Stored before the children move, so that a shifted child's position plus the offset still
    // gives the extent ChildLayoutChanged recorded.
    scrollX_ = x;
    scrollY_ = y;
    for (int i = 0; i < ControlCount(); ++i)
        ShiftChild(Controls(i), -dx, -dy);
    InvalidateClient();
}
