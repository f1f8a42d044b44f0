#pragma once
// Labels: drawn controls that show one line of text.

#include "vcl/controls.h"

#include <memory>

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent *AOwner);
    ~TLabel() override;

    // The label takes the size of its text.
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool Value);
    // An opaque label fills its rectangle with its colour.
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool Value);

    void Paint(TCanvas &Canvas) override;
    bool Opaque() const override { return !transparent_; }

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();
    void TextChanged();

    // The laid-out caption, kept between paints.
    struct Text;
    std::unique_ptr<Text> text_;

    bool autoSize_ = true;
    bool transparent_ = false;
};
