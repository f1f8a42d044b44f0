#pragma once
// Panels: windowed controls with bevelled edges that can hold other controls.

#include "vcl/controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent *AOwner);

    TBevelCut BevelOuter() const noexcept { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const noexcept { return bevelInner_; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const noexcept { return bevelWidth_; }
    void SetBevelWidth(int Value);

    // The bevels, the colour and the caption, centred.
    void PaintBackground(TCanvas &Canvas, const TRect &Dirty) override;

protected:
    NativeWidget *CreateNativeWidget() override;

private:
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
};
