#include "vcl/surface_widget.h"

#include "vcl/application.h"
#include "vcl/mouse_capture.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <optional>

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
    GuardEvent([&] { control_->TakePendingRedraws(); });
    const QRegion redraw = stale_.intersected(event->region());
    if (!redraw.isEmpty()) {
        QPainter scenePainter(&scene_);
        scenePainter.setFont(font());
        for (const QRect &area : redraw) {
            scenePainter.save();
            scenePainter.setClipRect(area);
            GuardEvent([&] { control_->PaintClient(scenePainter, area); });
            scenePainter.restore();
        }
        stale_ -= redraw;
    }
    QPainter painter(this);
    for (const QRect &area : event->region()) {
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
        painter.drawImage(QRectF(area), scene_, source);
    }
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
