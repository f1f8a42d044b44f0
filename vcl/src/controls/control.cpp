// Controls: parent, bounds, visibility, caption, font, colour and mouse
// events. What of a drawn control its parent paints again is the parent's
// repaint manager's (repaint_manager_p.h).

#include "vcl/controls.h"

#include "controls/controls_p.h"
#include "controls/mouse_capture_p.h"
#include "painting/repaint_manager_p.h"

TControl::TControl(TComponent *AOwner) : TControl(AOwner, false) {}

TControl::TControl(TComponent *AOwner, bool windowed)
    : TComponent(AOwner), windowed_(windowed)
{
}

ChildGeometry TControl::Geometry() const
{
    return {left_, top_, width_, height_, visible_};
}

TControl::~TControl()
{
    // Runs while parent_ is still set; the parent then takes the control off its list and clears
    // parent_.
    ForgetCaptureOf(this);
    if (parent_)
        parent_->ChildDestroyed(this);
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == parent_)
        return;
    if (TWinControl *old = parent_) {
        // Needs the old parent, so it comes before parent_ is cleared; otherwise the place the
        // control leaves would not be painted again.
        Invalidate();
        old->RemoveControl(this);
        parent_ = nullptr;
        old->ChildLayoutChanged(this);
    }
    if (AParent) {
        AParent->InsertControl(this);
        parent_ = AParent;
        if (Drawn()) {
            AParent->Repaint().IndexChild(*Drawn());
            // The move stays open until EndChildMove below, so that the font and colour taken from
            // the parent and the work of ParentChanged fall within it.
            AParent->Repaint().BeginChildMove(*Drawn());
        }
        ParentFontChanged();
        ParentColorChanged();
    }
    ParentChanged();
    if (parent_) {
        if (Drawn())
            parent_->Repaint().EndChildMove(*Drawn());
        else
            Invalidate();
        parent_->ChildLayoutChanged(this);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    RepaintManager *repaint = Drawn() && parent_ ? &parent_->Repaint() : nullptr;
    // The move begins with the old bounds and ends with the new ones, so that the repaint manager
    // can see both; the index is brought up to date in between.
    if (repaint)
        repaint->BeginChildMove(*Drawn());
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (repaint) {
        repaint->IndexChild(*Drawn());
        repaint->EndChildMove(*Drawn());
    }
    BoundsChanged();
    if (parent_)
        parent_->ChildLayoutChanged(this);
}

// Moves the control without calling the parent's ChildLayoutChanged, which SetBounds does call.
void TControl::ShiftBy(int dx, int dy)
{
    if (Drawn())
        Invalidate();
    // Added in 64 bits, where two ints cannot overflow, and then brought back to 32.
    left_ = Wrap32(std::int64_t{left_} + dx);
    top_ = Wrap32(std::int64_t{top_} + dy);
    if (Drawn() && parent_)
        parent_->Repaint().IndexChild(*Drawn());
    BoundsChanged();
}

void TControl::SetVisible(bool Value)
{
    if (Value == visible_)
        return;
    visible_ = Value;
    if (Drawn()) {
        // Indexed with the new visibility before the repaint is asked for.
        if (parent_)
            parent_->Repaint().IndexChild(*Drawn());
        Invalidate();
    }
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
    // The caption follows the name only while the two are equal. With both Button1, renaming to
    // OkButton changes both; a caption of Save stays.
    if (caption_ == OldName)
        SetCaption(Name());
}

void TControl::SetFont(const TFont &Value)
{
    // Setting a font ends following the parent, even when the font is the same as before.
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
    // Comparing first stops the spread at a control that already has the parent's font, so
    // FontChanged runs only on a real change.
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
    // Turning this on takes over the parent's colour at once; turning it off keeps the present
    // colour.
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
    // Climbs the parents up to the one without a parent, whose position counts as a screen
    // position. A control at (10, 20) in a parent whose client origin is (100, 50) gives (110,
    // 70).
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
    // A control that is not drawn is a TWinControl, which the cast relies on.
    if (!Drawn())
        static_cast<TWinControl *>(this)->InvalidateClient();
    else if (parent_)
        parent_->Repaint().InvalidateChild(*Drawn());
}
