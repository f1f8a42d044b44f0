#pragma once
// Pointer capture and delivery: which control receives each pointer event.
// While a button that was pressed on a drawn control is held, that control
// receives every move and that button's release, wherever the pointer goes.

#include "vcl/controls.h"

// SetCapture gives the native grab to a window; the events it takes still
// reach the captured drawn control.
void SetCapture(HWND Window);
void ReleaseCapture();
HWND GetCapture() noexcept;
TControl *GetCaptureControl() noexcept;
// Takes the capture away as the window system may: a drawn control that
// holds it gets a release of the button that it was pressed with.
void CancelCapture();

// One pointer event as it comes from the window system, in screen
// coordinates. `receiver` is the windowed control under the pointer (or the
// one that holds the native grab).
struct MouseInput {
    enum Kind { Press, Move, Release } kind;
    TMouseButton button = mbLeft;
    TShiftState shift;
    TPoint screen;
};
void DeliverMouse(TWinControl *receiver, const MouseInput &input);

// The controls' own side: a control is going away, so it no longer holds
// the capture or the grab.
void ForgetCaptureOf(TControl *control) noexcept;
