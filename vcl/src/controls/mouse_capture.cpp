#include "vcl/mouse_capture.h"

#include "controls/controls_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"

#include <QWidget>

namespace {

// The control that receives every pointer event until `captureButton` is
// released. Cleared when that control is destroyed.
TControl *captureControl = nullptr;
TMouseButton captureButton = mbLeft;
// The window that holds the native grab, if any.
TWinControl *captureWindow = nullptr;
// Where the pointer was last seen, for a release that the window system
// never sent.
TPoint lastPointer;

TShiftStateFlag ButtonFlag(TMouseButton button)
{
    switch (button) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    }
    return ssLeft;
}

} // namespace

void SetCapture(HWND Window)
{
    if (!Window)
        return;
    if (captureWindow && captureWindow != Window)
        ReleaseCapture();
    captureWindow = Window;
    QWidget *widget = NativeOf(*Window).widget();
    if (widget->isVisible())
        widget->grabMouse();
}

void ReleaseCapture()
{
    if (!captureWindow)
        return;
    TWinControl *window = captureWindow;
    captureWindow = nullptr;
    if (window->HandleAllocated() && QWidget::mouseGrabber() == NativeOf(*window).widget())
        NativeOf(*window).widget()->releaseMouse();
}

HWND GetCapture() noexcept
{
    return captureWindow;
}

TControl *GetCaptureControl() noexcept
{
    return captureControl;
}

void CancelCapture()
{
    TControl *control = captureControl;
    captureControl = nullptr;
    ReleaseCapture();
    if (control) {
        const TPoint origin = control->ScreenOrigin();
        control->MouseUp(captureButton, {}, Wrap32(lastPointer.X - origin.X), Wrap32(lastPointer.Y - origin.Y));
    }
}

void DeliverMouse(TWinControl *receiver, const MouseInput &input)
{
    lastPointer = input.screen;

    // A held button whose release never reached us (the window system took
    // the pointer away): end that capture as its release would.
    const bool captureRelease = input.kind == MouseInput::Release && input.button == captureButton;
    if (captureControl && !captureRelease && !input.shift.Contains(ButtonFlag(captureButton)))
        CancelCapture();

    TControl *target = captureControl;
    if (!target) {
        TWinControl *window = captureWindow ? captureWindow : receiver;
        const TPoint client = window->ClientOrigin();
        target = window->ControlAtPos(input.screen.X - client.X, input.screen.Y - client.Y);
        if (!target)
            target = window;
    }

    switch (input.kind) {
    case MouseInput::Press:
        // While one button holds the capture, the presses and releases of
        // the others are not delivered.
        if (captureControl)
            return;
        captureControl = target;
        captureButton = input.button;
        break;
    case MouseInput::Release:
        if (captureControl && input.button != captureButton)
            return;
        captureControl = nullptr;
        break;
    case MouseInput::Move:
        break;
    }

    const TPoint origin = target->ScreenOrigin();
    const int x = Wrap32(input.screen.X - origin.X);
    const int y = Wrap32(input.screen.Y - origin.Y);
    switch (input.kind) {
    case MouseInput::Press: target->MouseDown(input.button, input.shift, x, y); break;
    case MouseInput::Move: target->MouseMove(input.shift, x, y); break;
    case MouseInput::Release: target->MouseUp(input.button, input.shift, x, y); break;
    }
}


void ForgetCaptureOf(TControl *control) noexcept
{
    if (captureControl == control)
        captureControl = nullptr;
    if (captureWindow == control)
        ReleaseCapture();
}
