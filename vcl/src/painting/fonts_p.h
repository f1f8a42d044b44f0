#pragma once
// Fonts as Qt draws them.

#include "vcl/graphics.h"

#include <QFont>

QFont FontToQFont(const TFont &font);
