#pragma once
// Pointer capture and delivery: which control receives each pointer event.
// The functions for the program are declared with the controls; this is the
// controls' own side of it.

#include "vcl/controls.h"

// A control is going away: it no longer holds the capture or the grab.
void ForgetCaptureOf(TControl *control) noexcept;
