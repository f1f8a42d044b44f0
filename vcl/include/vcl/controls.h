#pragma once
// Controls: components with a place on a parent. Two kinds share a parent:
// drawn controls (pictures, labels), painted on the parent's own surface in
// the order they became its children and hit-tested by it, and windowed
// controls (buttons, panels, forms), which have a native widget of their own
// and always lie above every drawn control of their parent.
//
//   Events           mouse buttons, shift state, the handler types
//   TControl         what every control has
//   TGraphicControl  drawn controls
//   TWinControl      windowed controls: children, native widget, client area

#include "vcl/components.h"
#include "vcl/graphics.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class NativeWidget;
class RepaintManager;
class TWinControl;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The keys and mouse buttons held when an event happened.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftStateFlag> flags)
    {
        for (TShiftStateFlag f : flags)
            Include(f);
    }
    bool Contains(TShiftStateFlag f) const noexcept { return bits_ & (1u << f); }
    void Include(TShiftStateFlag f) noexcept { bits_ |= 1u << f; }
    friend bool operator==(TShiftState, TShiftState) = default;

private:
    unsigned bits_ = 0;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;

// An event handler that calls `method` on `object`; the event type (one of
// the three above) follows from the method's parameters.
template <class C, class... Args>
std::function<void(TObject *, Args...)> EventHandler(C *object, void (C::*method)(TObject *, Args...))
{
    return [object, method](TObject *Sender, Args... args) { (object->*method)(Sender, args...); };
}

struct TPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

// A drawn control is the PaintedChild that its parent's repaint manager
// paints; a windowed control never reaches a repaint manager as one.
class TControl : public TComponent, private PaintedChild {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const noexcept { return parent_; }
    // Puts the control last in the new parent's order: on top of its
    // other drawn controls. Left and Top keep their numbers.
    void SetParent(TWinControl *AParent);

    // Each set takes effect at once and reads back exactly as set.
    int Left() const noexcept { return left_; }
    int Top() const noexcept { return top_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    const String &Caption() const noexcept { return caption_; }
    void SetCaption(const String &Value);

    const TFont &Font() const noexcept { return font_; }
    void SetFont(const TFont &Value);
    bool ParentFont() const noexcept { return parentFont_; }
    void SetParentFont(bool Value);

    TColor Color() const noexcept { return color_; }
    void SetColor(TColor Value);
    bool ParentColor() const noexcept { return parentColor_; }
    void SetParentColor(bool Value);

    bool ShowHint = false;
    bool ParentShowHint = true;
    String Hint;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;

    // Fixed when the control is made, and so the same while its destructors
    // run.
    bool IsWindowed() const noexcept { return windowed_; }

    // The top-left corner of the control in screen coordinates, exact even
    // far outside what a native widget can be placed at.
    TPoint ScreenOrigin() const;

    // Mouse events as they reach this control; X and Y relative to it.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();

    // Draws a drawn control, the canvas's origin at its top-left corner.
    void Paint(TCanvas &Canvas) override { (void)Canvas; }
    // Paint would leave every pixel as it was (a picture control without a
    // picture): nothing to redraw where such a control comes or goes.
    bool PaintsNothing() const override { return false; }
    // Paint covers every pixel of the control's rectangle.
    bool Opaque() const override { return false; }

    // Asks the parent to repaint the control's area.
    void Invalidate();

protected:
    // For the windowed kind.
    TControl(TComponent *AOwner, bool windowed);

    // A control whose caption equals its name gets the new name as caption.
    void NameChanged(const String &OldName) override;

    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void ParentChanged() {}
    virtual void CaptionChanged() {}
    virtual void FontChanged() {}
    virtual void ColorChanged() {}

    // Called when the parent's font or colour changed.
    void ParentFontChanged();
    void ParentColorChanged();

    // Moves the control without telling its parent: for scrolling, which
    // moves every control at once and keeps the scroll range as it is.
    void ShiftBy(int dx, int dy);

private:
    friend class TWinControl;

    ChildGeometry Geometry() const override;
    // The control as its parent's repaint manager sees it; null for the
    // windowed kind.
    PaintedChild *Drawn() noexcept { return windowed_ ? nullptr : this; }

    const bool windowed_;
    TWinControl *parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    String caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
};

// Drawn controls: no native widget; the parent paints and hit-tests them.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;

    // What assistive technology announces the control as; when empty, its
    // caption for a label and its name for any other drawn control.
    // (Windowed controls are announced by their native widgets.)
    String AccessibleName;
};

// A windowed control's native window, as the capture functions take it.
using HWND = TWinControl *;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent *AOwner);
    // Cuts its native widget's tie back to it, then destroys the controls
    // inside it, then the native widget. The control is the widget's only
    // owner: a control without a parent keeps its widget out of every other
    // widget.
    ~TWinControl() override;

    int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
    TControl *Controls(int Index) const { return controls_.at(static_cast<std::size_t>(Index)); }

    // The topmost visible drawn child under a point given in this control's
    // client coordinates, or null.
    TControl *ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept;

    // The native window, created first when it does not exist yet.
    HWND Handle();
    bool HandleAllocated() const noexcept { return native_ != nullptr; }

    int TabOrder = -1;
    bool TabStop = false;

    // Repaints a rectangle of the client area given in client coordinates.
    void InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H);
    // Repaints the whole client area.
    void InvalidateClient();
    // Paints the background of the client area in `Dirty`, under the drawn
    // children.
    virtual void PaintBackground(TCanvas &Canvas, const TRect &Dirty);

    // The top-left corner of the client area in screen coordinates.
    virtual TPoint ClientOrigin() const;

protected:
    virtual NativeWidget *CreateNativeWidget() = 0;
    // A child was added, removed, moved, resized, shown or hidden.
    virtual void ChildLayoutChanged(TControl *child) { (void)child; }

    void BoundsChanged() override;
    void VisibleChanged() override;
    void ParentChanged() override;
    void FontChanged() override;
    void ColorChanged() override;

    // Pushes visibility and geometry to the native widget.
    void UpdateNativeWidget();
    // Scrolling moves children without changing the scroll range.
    static void ShiftChild(TControl *child, int dx, int dy) { child->ShiftBy(dx, dy); }

private:
    friend class TControl;
    // The toolkit's way to the two below from outside the control
    // (controls_p.h).
    friend class WinControlAccess;

    // The native side (native_widget_p.h), made first when it does not
    // exist yet.
    NativeWidget &Native();
    // The repaint manager of the client area (repaint_manager_p.h).
    RepaintManager &Repaint() const noexcept { return *repaint_; }
    // The native widget was deleted by someone other than the control.
    void NativeWidgetGone() noexcept;

    void InsertControl(TControl *control);
    void RemoveControl(TControl *control) noexcept;
    // A child's destructor has begun and only its TControl part is left:
    // nothing else of it is asked.
    void ChildDestroyed(TControl *child);

    // Stacking order: index 0 at the bottom.
    std::vector<TControl *> controls_;
    std::unique_ptr<RepaintManager> repaint_;
    NativeWidget *native_ = nullptr;
    // Set once the destructor has begun: the children going tell nothing.
    bool destroying_ = false;
};
