#pragma once
// What of windowed controls the toolkit alone reaches: their native side
// and the repaint manager of their client area.

#include "vcl/controls.h"

// The friend of TWinControl through which the functions below reach it.
class WinControlAccess {
public:
    static NativeWidget &Native(TWinControl &control) { return control.Native(); }
    static RepaintManager &Repaint(const TWinControl &control) noexcept { return control.Repaint(); }
    static void NativeWidgetGone(TWinControl &control) noexcept { control.NativeWidgetGone(); }
};

// A windowed control's native side, made first when it does not exist yet.
inline NativeWidget &NativeOf(TWinControl &control)
{
    return WinControlAccess::Native(control);
}

// The repaint manager of a windowed control's client area.
inline RepaintManager &RepaintOf(const TWinControl &control) noexcept
{
    return WinControlAccess::Repaint(control);
}
