/*
 * Answers the repaint manager by forwarding each call to the wrapped control, read afresh every
 * time, so no geometry is cached here.
 */
#include "controls/drawn_child_p.h"

#include "vcl/controls.h"

ChildGeometry DrawnChild::Geometry() const
{
    return {control_.Left(), control_.Top(), control_.Width(), control_.Height(), control_.Visible()};
}

bool DrawnChild::PaintsNothing() const
{
    return control_.PaintsNothing();
}

bool DrawnChild::Opaque() const
{
    return control_.Opaque();
}

void DrawnChild::Paint(TCanvas &canvas) const
{
    control_.Paint(canvas);
}
