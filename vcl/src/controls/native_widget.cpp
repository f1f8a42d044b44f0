/*
 * Tells a still tied control that its widget is gone.
 */
#include "controls/native_widget_p.h"

#include "controls/controls_p.h"

NativeWidget::~NativeWidget()
{
    if (tiedTo_)
        WinControlAccess::NativeWidgetGone(*tiedTo_);
}
