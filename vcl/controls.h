#pragma once
// Controls: components with a place on a parent. Two kinds share a parent:
// drawn controls (pictures, labels), painted on the parent's own surface in
// the order they became its children and hit-tested by it, and windowed
// controls (buttons, panels, forms), which have a native widget of their own
// and always lie above every drawn control of their parent.

#include "vcl/components.h"
#include "vcl/graphics.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class ClientSurface;
class ControlGrid;
class QPainter;
class QRect;
class QWidget;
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

struct TPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

class TControl : public TComponent {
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

    virtual bool IsWindowed() const noexcept { return false; }

    // The top-left corner of the control in screen coordinates, exact even
    // far outside what a native widget can be placed at.
    TPoint ScreenOrigin() const;

    // Mouse events as they reach this control; X and Y relative to it.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();

    // Draws a drawn control with the painter's origin at its top-left corner.
    virtual void Paint(QPainter &painter) { (void)painter; }
    // Paint would leave every pixel as it was (a picture control without a
    // picture): nothing to redraw where such a control comes or goes.
    virtual bool PaintsNothing() const { return false; }
    // Paint covers every pixel of the control's rectangle.
    virtual bool Opaque() const { return false; }

    // Asks the parent to repaint the control's area.
    void Invalidate();

protected:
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

    TWinControl *parent_ = nullptr;
    // The place in the parent's stacking order, higher above: given when the
    // control comes to the parent, which always puts it on top.
    std::uint64_t stackOrder_ = 0;
    // A drawn control that came or moved since its parent last painted: its
    // rectangle is marked for redrawing when the parent paints next, so that
    // the places it passed through in between are not drawn again. Where it
    // was before has been marked already.
    bool redrawPending_ = false;
    // Pixels the control painted may show in its parent's retained picture,
    // at its rectangle: set when the parent paints it, cleared when it moves.
    bool mayShow_ = false;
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
    // Destroys the controls inside it first, then its native widget. The
    // control is the widget's only owner: a control without a parent keeps
    // its widget out of every other widget.
    ~TWinControl() override;

    bool IsWindowed() const noexcept override { return true; }

    int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
    TControl *Controls(int Index) const { return controls_.at(static_cast<std::size_t>(Index)); }

    // The topmost visible drawn child under a point given in this control's
    // client coordinates, or null.
    TControl *ControlAtPos(std::int64_t X, std::int64_t Y) const noexcept;

    // The native window, created first when it does not exist yet.
    HWND Handle();
    bool HandleAllocated() const noexcept { return widget_ != nullptr; }

    int TabOrder = -1;
    bool TabStop = false;

    // The layer's access to the native side.
    QWidget *NativeWidget();
    // Where child widgets live and drawn children are painted.
    virtual QWidget *ClientWidget() { return NativeWidget(); }
    // Paints `dirty` as the background with the drawn children on it, first
    // to last; those hidden there under opaque children are left out.
    void PaintClient(QPainter &painter, const QRect &dirty);
    // Repaints a rectangle of the client area given in client coordinates.
    void InvalidateClientRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H);
    // Repaints the whole client area.
    void InvalidateClient();
    // Marks the rectangles of the drawn children that came or moved since
    // the last paint for redrawing; the surface calls it as it paints.
    void TakePendingRedraws();

    // The top-left corner of the client area in screen coordinates.
    virtual TPoint ClientOrigin() const;

protected:
    virtual QWidget *CreateNativeWidget() = 0;
    // The surface that CreateNativeWidget made for the client area, if any;
    // it lives as long as the native widget.
    void SetClientSurface(ClientSurface *surface) noexcept { surface_ = surface; }
    virtual void PaintBackground(QPainter &painter, const QRect &dirty);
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
    void InsertControl(TControl *control);
    void RemoveControl(TControl *control) noexcept;
    // Brings a child's entry in the grid up to date after it moved, was
    // shown or hidden, or came here.
    void IndexChild(TControl *child);
    // A drawn child is about to move, or has just come here: where it shows
    // now is marked for redrawing, and where it ends up will be when the
    // surface paints next.
    void BeginChildMove(TControl &child);
    // Asks for the paint that will redraw where a moving child is now, if it
    // shows there.
    void EndChildMove(TControl &child);
    // A child's rectangle changed its look.
    void InvalidateChild(TControl &child);
    // Paints `area`: the background when `background`, then the drawn
    // children given top first, bottom to top.
    void PaintShown(QPainter &painter, const QRect &area, const std::vector<TControl *> &topFirst,
                    bool background);

    // Stacking order: index 0 at the bottom.
    std::vector<TControl *> controls_;
    std::uint64_t nextStackOrder_ = 0;
    // The children whose redrawPending_ is set.
    std::vector<TControl *> pendingRedraws_;
    // The shown drawn children, by where they lie.
    std::unique_ptr<ControlGrid> grid_;
    QWidget *widget_ = nullptr;
    ClientSurface *surface_ = nullptr;
};

// Geometry for native widgets, which cannot be placed as far out as
// controls: clamped to a range far beyond any screen.
QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
