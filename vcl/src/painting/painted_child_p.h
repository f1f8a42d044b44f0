#pragma once
// What the repaint manager paints on a surface: a drawn child, as the layer
// above hands it over. The manager asks it where it lies and how it paints,
// and never what it is.

#include "vcl/graphics.h"

// Where a child lies, in its surface's coordinates.
struct ChildGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool shown = false;
};

class PaintedChild {
public:
    virtual ChildGeometry Geometry() const = 0;
    // Painting would leave every pixel as it was (a picture control without
    // a picture): nothing to redraw where such a child comes or goes.
    virtual bool PaintsNothing() const = 0;
    // Painting covers every pixel of the child's rectangle.
    virtual bool Opaque() const = 0;
    // Draws the child, the canvas's origin at its top-left corner.
    virtual void Paint(TCanvas &canvas) const = 0;

protected:
    ~PaintedChild() = default;
};

// What lies under the children of a surface.
class SurfaceBackground {
public:
    // Paints the background in `dirty`, given in surface coordinates.
    virtual void Paint(TCanvas &canvas, const TRect &dirty) const = 0;
    // What stands for it once its painting failed: the surface's colour.
    virtual TColor PlainColor() const = 0;

protected:
    ~SurfaceBackground() = default;
};
