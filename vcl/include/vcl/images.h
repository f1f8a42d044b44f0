#pragma once
// Picture controls: drawn controls that show a picture.

#include "vcl/controls.h"
#include "vcl/graphics.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent *AOwner);

    TPicture &Picture() noexcept { return picture_; }
    // Loads the picture from a file; on error the picture stays as it was.
    void LoadPicture(const String &FileName);

    bool Stretch() const noexcept { return stretch_; }
    void SetStretch(bool Value);
    bool Proportional() const noexcept { return proportional_; }
    void SetProportional(bool Value);
    bool Center() const noexcept { return center_; }
    void SetCenter(bool Value);
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool Value);
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool Value);

    void Paint(TCanvas &Canvas) override;
    bool Opaque() const override;
    bool PaintsNothing() const override { return picture_.Empty(); }

private:
    void PictureChanged();

    TPicture picture_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};
