#include "controls/surface_widget_p.h"

#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/mouse_capture_p.h"
#include "painting/canvas_p.h"
#include "painting/repaint_manager_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace {

std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
    }
}

MouseInput ToMouseInput(const QMouseEvent &event, MouseInput::Kind kind)
{
    MouseInput input;
    input.kind = kind;
    if (auto button = ToMouseButton(event.button()))
        input.button = *button;
    const Qt::MouseButtons held = event.buttons();
    if (held & Qt::LeftButton)
        input.shift.Include(ssLeft);
    if (held & Qt::RightButton)
        input.shift.Include(ssRight);
    if (held & Qt::MiddleButton)
        input.shift.Include(ssMiddle);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::ShiftModifier)
        input.shift.Include(ssShift);
    if (modifiers & Qt::AltModifier)
        input.shift.Include(ssAlt);
    if (modifiers & Qt::ControlModifier)
        input.shift.Include(ssCtrl);
    const QPointF screen = event.globalPosition();
    input.screen = {std::llround(screen.x()), std::llround(screen.y())};
    return input;
}

// The control's background under its drawn children.
class ControlBackground final : public SurfaceBackground {
public:
    explicit ControlBackground(TWinControl &control) : control_(control) {}
    void Paint(TCanvas &canvas, const TRect &dirty) const override { control_.PaintBackground(canvas, dirty); }
    TColor PlainColor() const override { return control_.Color(); }

private:
    TWinControl &control_;
};

void Deliver(TWinControl *control, QMouseEvent *event, MouseInput::Kind kind,
             std::optional<TShiftStateFlag> extra = std::nullopt)
{
    event->accept();
    if (!control || (kind != MouseInput::Move && !ToMouseButton(event->button())))
        return;
    MouseInput input = ToMouseInput(*event, kind);
    if (extra)
        input.shift.Include(*extra);
    GuardEvent([&] { DeliverMouse(control, input); });
}

} // namespace

std::exception_ptr PaintClientArea(TWinControl &control, QPainter &painter, const QRect &dirty)
{
    const ControlBackground background(control);
    return RepaintOf(control).PaintClient(painter, dirty, background);
}

SurfaceWidget::SurfaceWidget(TWinControl *control, QWidget *parent) : QWidget(parent), control_(control)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::paintEvent(QPaintEvent *event)
{
    // Without its control the surface leaves the backing store as it is.
    if (!control_)
        return;
    // Painting runs no handler and opens no box: what fails is reported
    // once the paint has ended. A control that fails is left out and the
    // rest of the region drawn all the same.
    std::exception_ptr failure;
    {
        QPainter painter(this);
        painter.setFont(font());
        for (const QRect &area : event->region()) {
            SavedPainterState saved(painter);
            painter.setClipRect(area);
            if (std::exception_ptr failed = PaintClientArea(*control_, painter, area); failed && !failure)
                failure = std::move(failed);
        }
    }
    if (failure)
        ReportPaintFailure(std::move(failure));
}

void SurfaceWidget::mousePressEvent(QMouseEvent *event)
{
    Deliver(control_, event, MouseInput::Press);
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent *event)
{
    Deliver(control_, event, MouseInput::Move);
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Deliver(control_, event, MouseInput::Release);
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt turns the second press of a double-click into this event; it
    // reaches the control as a press, like the first.
    Deliver(control_, event, MouseInput::Press, ssDouble);
}
