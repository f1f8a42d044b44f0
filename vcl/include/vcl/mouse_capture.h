#pragma once
// Pointer capture: while a button that was pressed on a drawn control is
// held, that control receives every move and that button's release,
// wherever the pointer goes. (Delivering the window system's pointer events
// is the toolkit's own: mouse_capture_p.h.)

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
