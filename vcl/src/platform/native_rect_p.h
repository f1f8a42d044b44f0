#pragma once
// Geometry as Qt's widgets and rectangles take it.

#include <QRect>

#include <cstdint>

// A rectangle of 32-bit or wider coordinates, clamped to a range far beyond
// any screen and within what QWidget and QRect accept: controls can be
// placed farther out than native widgets.
QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
