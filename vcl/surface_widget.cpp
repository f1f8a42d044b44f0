#include "vcl/surface_widget.h"

#include "vcl/application.h"
#include "vcl/mouse_capture.h"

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

void Deliver(TWinControl *control, QMouseEvent *event, MouseInput::Kind kind,
             std::optional<TShiftStateFlag> extra = std::nullopt)
{
    event->accept();
    if (kind != MouseInput::Move && !ToMouseButton(event->button()))
        return;
    MouseInput input = ToMouseInput(*event, kind);
    if (extra)
        input.shift.Include(*extra);
    GuardEvent([&] { DeliverMouse(control, input); });
}

// Set while a failed paint waits for its report or its box is open. The
// box's own event loop paints the windows again, and what fails then is the
// same failure seen again: it is not reported a second time.
bool paintFailureWaiting = false;

// Reports a failed paint from the event loop, once the paint has ended, as
// an error that escaped an event handler.
void ReportAfterPaint(std::exception_ptr failure)
{
    if (paintFailureWaiting || !Application)
        return;
    paintFailureWaiting = true;
    QMetaObject::invokeMethod(
        qApp,
        [failure = std::move(failure), application = Application] {
            // Only to the application whose window failed to paint.
            if (Application == application)
                Application->HandleException(failure);
            paintFailureWaiting = false;
        },
        Qt::QueuedConnection);
}

} // namespace

SurfaceWidget::SurfaceWidget(TWinControl *control, QWidget *parent) : QWidget(parent), control_(control)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::Invalidate(const QRect &area)
{
    stale_ += area;
    update(area);
}

void SurfaceWidget::MarkStale(const QRect &area)
{
    stale_ += area.intersected(rect());
}

void SurfaceWidget::InvalidateAll()
{
    stale_ = QRegion(rect());
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (scene_.size() != deviceSize || scene_.devicePixelRatio() != ratio) {
        scene_ = QImage(deviceSize, QImage::Format_RGB32);
        scene_.setDevicePixelRatio(ratio);
        stale_ = QRegion(rect());
    }
    // Painting runs no handler and opens no box: what fails is reported
    // once the paint has ended. What failed to draw is not drawn again until
    // it changes, so that a control that cannot paint is reported once.
    std::exception_ptr failure;
    QRegion redraw;
    try {
        control_->TakePendingRedraws();
        redraw = stale_.intersected(event->region());
        if (!redraw.isEmpty()) {
            QPainter scenePainter(&scene_);
            scenePainter.setFont(font());
            for (const QRect &area : redraw) {
                SavedPainterState saved(scenePainter);
                scenePainter.setClipRect(area);
                control_->PaintClient(scenePainter, area);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    stale_ -= redraw;
    {
        QPainter painter(this);
        for (const QRect &area : event->region()) {
            const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
            painter.drawImage(QRectF(area), scene_, source);
        }
    }
    if (failure)
        ReportAfterPaint(std::move(failure));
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
