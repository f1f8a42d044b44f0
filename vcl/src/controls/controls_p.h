#pragma once
// What of controls the toolkit alone reaches: a windowed control's native
// side and repaint engine, and controls' geometry as native widgets take it.

#include "vcl/controls.h"

#include <QRect>

#include <cstdint>

// Geometry for native widgets, which cannot be placed as far out as
// controls: clamped to a range far beyond any screen.
QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);

// The friend of TWinControl through which the two below reach it.
class WinControlAccess {
public:
    static NativeWidget &Native(TWinControl &control) { return control.Native(); }
    static RepaintManager &Repaint(const TWinControl &control) noexcept { return control.Repaint(); }
};

// A windowed control's native side, made first when it does not exist yet.
inline NativeWidget &NativeOf(TWinControl &control)
{
    return WinControlAccess::Native(control);
}

// The repaint engine of a windowed control's client area.
inline RepaintManager &RepaintOf(const TWinControl &control) noexcept
{
    return WinControlAccess::Repaint(control);
}
