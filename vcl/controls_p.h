#pragma once
// Controls' geometry as native widgets take it.

#include <QRect>

#include <cstdint>

// Geometry for native widgets, which cannot be placed as far out as
// controls: clamped to a range far beyond any screen.
QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
