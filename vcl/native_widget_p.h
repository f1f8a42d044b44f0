#pragma once
// The native side of a windowed control: the Qt widget that the control
// made (CreateNativeWidget) and owns, and what the layer asks of it.

class QWidget;

class NativeWidget {
public:
    // The widget the control deletes with itself.
    virtual QWidget *Widget() = 0;
    // Where child widgets live and drawn children are painted.
    virtual QWidget *ClientWidget() { return Widget(); }
    // The control's destruction has begun: the widget no longer reaches it
    // and drops whatever arrives until it is deleted.
    virtual void Detach() noexcept = 0;

protected:
    ~NativeWidget() = default;
};
