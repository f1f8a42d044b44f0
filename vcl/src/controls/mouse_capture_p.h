#pragma once
// Pointer delivery, the toolkit's side of the capture (mouse_capture.h):
// which control receives each pointer event that a native widget takes.

#include "vcl/controls.h"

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

// A control is going away, so it no longer holds the capture or the grab.
void ForgetCaptureOf(TControl *control) noexcept;
