#include "vcl/surface_widget_p.h"

#include "vcl/error_reporting.h"
#include "vcl/graphics_p.h"
#include "vcl/mouse_capture.h"
#include "vcl/repaint_manager_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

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
    if (!control || (kind != MouseInput::Move && !ToMouseButton(event->button())))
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

QRect SurfaceWidget::Held() const
{
    if (scene_.isNull())
        return {};
    // Whole pixels only: with a fractional scale the last device pixel may
    // hold part of one.
    const QSizeF size = scene_.deviceIndependentSize();
    return QRect(0, 0, int(size.width()), int(size.height()));
}

QRect SurfaceWidget::Tracked() const
{
    return rect().united(Held());
}

void SurfaceWidget::Invalidate(const QRect &area)
{
    stale_ += area.intersected(Tracked());
    const QRect shown = area.intersected(rect());
    if (!shown.isEmpty())
        update(shown);
}

void SurfaceWidget::MarkStale(const QRect &area)
{
    stale_ += area.intersected(Tracked());
}

void SurfaceWidget::InvalidateAll()
{
    stale_ = QRegion(Tracked());
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (scene_.isNull() || scene_.devicePixelRatio() != ratio
        || (scene_.size() != deviceSize && !testAttribute(Qt::WA_StaticContents))) {
        scene_ = QImage(deviceSize, QImage::Format_RGB32);
        scene_.setDevicePixelRatio(ratio);
        stale_ = QRegion(rect());
    } else if (scene_.size() != deviceSize) {
        // A static surface keeps its picture: a smaller surface leaves the
        // part beyond its edge as it is (a scroll bar over it for a while),
        // unless that part is large; a larger one gets the picture grown,
        // the new part marked stale by resizeEvent.
        const QSize covering = scene_.size().expandedTo(deviceSize);
        const bool oversized = covering.width() > deviceSize.width() + deviceSize.width() / 4
            || covering.height() > deviceSize.height() + deviceSize.height() / 4;
        const QSize kept = oversized ? deviceSize : covering;
        if (kept != scene_.size()) {
            scene_ = scene_.copy(QRect(QPoint(0, 0), kept));
            scene_.setDevicePixelRatio(ratio);
            stale_ = stale_.intersected(Tracked());
        }
    }
    // Painting runs no handler and opens no box: what fails is reported
    // once the paint has ended. What failed to draw is not drawn again until
    // it changes, so that a control that cannot paint is reported once.
    std::exception_ptr failure;
    QRegion redraw;
    try {
        // Without its control the surface shows what it last drew.
        if (!control_)
            stale_ = QRegion();
        else
            control_->Repaint().TakePendingRedraws();
        redraw = stale_.intersected(event->region());
        if (!redraw.isEmpty()) {
            QPainter scenePainter(&scene_);
            scenePainter.setFont(font());
            for (const QRect &area : redraw) {
                SavedPainterState saved(scenePainter);
                scenePainter.setClipRect(area);
                control_->Repaint().PaintClient(scenePainter, area);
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
        ReportPaintFailure(std::move(failure));
}

void SurfaceWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Changes are marked where the picture holds pixels, beyond the edge
    // too; what the surface shows now beyond the picture is drawn afresh.
    const QRect held = Held();
    stale_ = stale_.intersected(Tracked()) + (QRegion(rect()) - held);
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
