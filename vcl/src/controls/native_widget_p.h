#pragma once
// The native side of a windowed control: the Qt widget that the control
// made (CreateNativeWidget) and owns, and what the layer asks of it.
//
// The classes of the toolkit that derive from Qt's name their members as Qt
// does, in lower camel case (widget(), surface(), arrange()), and so does
// this interface, which they implement; the T-classes, what they call and
// the rest of the toolkit keep their upper camel case.

class QWidget;
class TWinControl;

class NativeWidget {
public:
    // The widget the control deletes with itself.
    virtual QWidget *widget() = 0;
    // Where child widgets live and drawn children are painted.
    virtual QWidget *clientWidget() { return widget(); }
    // The control's destruction has begun: the widget no longer reaches it
    // and drops whatever arrives until it is deleted.
    virtual void detach() noexcept = 0;

    // The widget is `control`'s native side: were it deleted while tied,
    // by anyone but the control, it tells the control that it is gone.
    void tieTo(TWinControl *control) noexcept { tiedTo_ = control; }
    void untie() noexcept { tiedTo_ = nullptr; }

protected:
    ~NativeWidget();

private:
    TWinControl *tiedTo_ = nullptr;
};
