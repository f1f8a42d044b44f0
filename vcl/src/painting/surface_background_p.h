#pragma once
// What lies under the drawn children of a surface, as the layer above hands
// it to the repaint manager.

#include "vcl/graphics.h"

class SurfaceBackground {
public:
    // Paints the background in `dirty`, given in surface coordinates.
    virtual void Paint(TCanvas &canvas, const TRect &dirty) const = 0;
    // What stands for it once its painting failed: the surface's colour.
    virtual TColor PlainColor() const = 0;

protected:
    ~SurfaceBackground() = default;
};
