#pragma once
// Labels: drawn controls that show one line of text.

#include "vcl/controls.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent *AOwner);

    // The label takes the size of its text.
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool Value);
    // An opaque label fills its rectangle with its colour.
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool Value);

    void Paint(QPainter &painter) override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();

    bool autoSize_ = true;
    bool transparent_ = false;
};
