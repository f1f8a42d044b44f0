#pragma once
// Colours as Qt paints them.

#include "vcl/graphics.h"

#include <QColor>

// An RGB value as it is; a system colour as the current palette's colour
// that stands for it.
QColor ColorToQColor(TColor color);
