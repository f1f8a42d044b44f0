#pragma once
// A drawn control as its parent's repaint manager sees it.

#include "painting/painted_child_p.h"

class TControl;

class DrawnChild final : public PaintedChild {
public:
    explicit DrawnChild(TControl &control) noexcept : control_(control) {}

    TControl &Control() const noexcept { return control_; }

    ChildGeometry Geometry() const override;
    bool PaintsNothing() const override;
    bool Opaque() const override;
    void Paint(TCanvas &canvas) const override;

private:
    TControl &control_;
};
