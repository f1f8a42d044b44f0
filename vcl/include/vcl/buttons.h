/*
 * A windowed control that supplies its own native widget and handles caption changes.
 */
#pragma once
// Push buttons.

#include "vcl/controls.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);

protected:
    NativeWidget *CreateNativeWidget() override;
    void CaptionChanged() override;
};
