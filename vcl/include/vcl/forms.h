#pragma once
// Forms: top-level windows whose client area scrolls when shown controls
// reach past its right or bottom edge.

#include "vcl/controls.h"

#include <cstdint>
#include <set>
#include <unordered_map>

class FormWidget;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent *AOwner);
    // Cuts its window's tie back to it first.
    ~TForm() override;

    // Left, Top, Width and Height are the outer frame's, title bar included.
    int ClientWidth() const;
    int ClientHeight() const;

    // Scroll bars appear when shown controls reach past the right or bottom
    // edge; scrolling moves every control by the scroll distance.
    bool AutoScroll = true;
    // The scroll range: how far the shown controls reach, right and down.
    std::int64_t HorzScrollRange() const noexcept;
    std::int64_t VertScrollRange() const noexcept;

    int PixelsPerInch = 96;
    int TextHeight = 13;

    TWindowState WindowState() const noexcept { return windowState_; }
    void SetWindowState(TWindowState Value);

    // The main form's Close ends the program; another form is hidden.
    void Close();

    TNotifyEvent OnDestroy;
    // Hides the window and runs OnDestroy, once; whoever destroys a form
    // calls it first, while the derived form is still whole.
    void DoDestroy();

    TPoint ClientOrigin() const override;

    // Puts the focus on the first control of the tab order.
    void FocusFirstControl();
    // Orders the native tab chain by the controls' TabOrder.
    void UpdateTabOrder();

protected:
    NativeWidget *CreateNativeWidget() override;
    void ChildLayoutChanged(TControl *child) override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void ParentChanged() override {}
    void CaptionChanged() override;

private:
    // The native window tells the form what happened to it.
    friend class FormWidget;
    // Its scroll bars moved.
    void ScrollTo(int x, int y);
    // It was shown, moved, resized or exposed, or its state changed.
    void NativeWindowChanged();

    FormWidget *Window();
    void ApplyNativeGeometry();
    void UpdateScrollBars();

    struct Extent {
        std::int64_t right;
        std::int64_t bottom;
    };
    // How far each shown child reaches, in scroll-independent coordinates.
    std::unordered_map<const TControl *, Extent> extents_;
    std::multiset<std::int64_t> rights_;
    std::multiset<std::int64_t> bottoms_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    TWindowState windowState_ = wsNormal;
    bool destroyed_ = false;
    bool frameKnown_ = false;
    bool applyingGeometry_ = false;
    bool updatingScrollBars_ = false;
};
