/*
 * Turns Qt's events into calls on the toolkit's controls and forms, each made inside GuardEvent.
 * Pointer events are translated to a MouseInput and handed to DeliverMouse, which picks the
 * control that receives them. A surface paints in two steps: the stale parts are drawn from the
 * control into a retained image, then the exposed region is copied from that image to the screen.
 * The form window holds one such surface beside two scroll bars, and passes scrolling, closing and
 * geometry changes on to its form.
 */
#include "vcl/native_widgets.h"

#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/mouse_capture.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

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
    // Qt's held buttons include the one just pressed but not the one just released, so a left
    // release arrives with button mbLeft and without ssLeft.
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
    // Rounds to the nearest whole pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11.
    input.screen = {std::llround(screen.x()), std::llround(screen.y())};
    return input;
}

void Deliver(TWinControl *control, QMouseEvent *event, MouseInput::Kind kind,
             std::optional<TShiftStateFlag> extra = std::nullopt)
{
    // Accepted even when dropped below, so that Qt doesn't offer the event to the parent widget as
    // well.
    event->accept();
    // A move carries no button of its own and must pass; a press or release of a button without a
    // toolkit counterpart would otherwise go out as the default, mbLeft.
    if (kind != MouseInput::Move && !ToMouseButton(event->button()))
        return;
    MouseInput input = ToMouseInput(*event, kind);
    if (extra)
        input.shift.Include(*extra);
    GuardEvent([&] { DeliverMouse(control, input); });
}

} // namespace

// ---------------------------------------------------------------------------

SurfaceWidget::SurfaceWidget(TWinControl *control, QWidget *parent) : QWidget(parent), control_(control)
{
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt may skip erasing the background, because paintEvent covers the whole exposed region from
    // the retained image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::invalidate(const QRect &area)
{
    stale_ += area;
    update(area);
}

void SurfaceWidget::markStale(const QRect &area)
{
    // Asks for no paint, unlike invalidate. Clipping to the widget keeps out parts that no paint
    // would reach and so never clear.
    stale_ += area.intersected(rect());
}

void SurfaceWidget::invalidateAll()
{
    stale_ = QRegion(rect());
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    // A widget of 101 by 50 at ratio 1.5 needs 151.5 by 75 device pixels, rounded to 152 by 75.
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (scene_.size() != deviceSize || scene_.devicePixelRatio() != ratio) {
        scene_ = QImage(deviceSize, QImage::Format_RGB32);
        scene_.setDevicePixelRatio(ratio);
        // A new image starts with undefined pixels, so nothing in it may be shown before it is
        // drawn.
        stale_ = QRegion(rect());
    }
    // Has to come before the redraw region is worked out, as it marks the rectangles of children
    // that moved since the last paint.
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
        // Stale parts outside this event's region stay marked for a later paint.
        stale_ -= redraw;
    }
    QPainter painter(this);
    for (const QRect &area : event->region()) {
        // The source rectangle is in the image's device pixels, the target in widget coordinates:
        // x 10 at ratio 1.5 reads from 15.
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

// ---------------------------------------------------------------------------

ButtonWidget::ButtonWidget(TButton *control) : control_(control)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { GuardEvent([&] { control_->Click(); }); });
}

// ---------------------------------------------------------------------------

FormWindow::FormWindow(TForm *form)
    : form_(form),
      surface_(new SurfaceWidget(form, this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this))
{
    horizontal_->setFocusPolicy(Qt::NoFocus);
    vertical_->setFocusPolicy(Qt::NoFocus);
    horizontal_->hide();
    vertical_->hide();
    // ScrollTo takes both positions, so each bar's handler adds the other bar's current value.
    connect(horizontal_, &QScrollBar::valueChanged, this,
            [this](int value) { GuardEvent([&] { form_->ScrollTo(value, vertical_->value()); }); });
    connect(vertical_, &QScrollBar::valueChanged, this,
            [this](int value) { GuardEvent([&] { form_->ScrollTo(horizontal_->value(), value); }); });
}

int FormWindow::scrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void FormWindow::arrange(bool horizontalShown, bool verticalShown)
{
    horizontalShown_ = horizontalShown;
    verticalShown_ = verticalShown;
    const int bar = scrollBarExtent();
    // In a window of 300 by 200 with a bar extent of 16 and only the vertical bar shown, the
    // surface gets 284 by 200 and the bar starts at x 284. The lower bound of 0 covers a window
    // smaller than a bar.
    const int w = std::max(0, width() - (verticalShown ? bar : 0));
    const int h = std::max(0, height() - (horizontalShown ? bar : 0));
    surface_->setGeometry(0, 0, w, h);
    horizontal_->setGeometry(0, h, w, bar);
    vertical_->setGeometry(w, 0, bar, h);
    horizontal_->setVisible(horizontalShown);
    vertical_->setVisible(verticalShown);
}

QMargins FormWindow::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // QRect's right and bottom lie one pixel short of the true edge, but on both rectangles, so
    // the differences come out exact.
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool FormWindow::event(QEvent *event)
{
    // Qt handles the event first, so the form is told once the base class has dealt with the
    // change.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
        GuardEvent([&] { form_->NativeWindowChanged(); });
    return result;
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window itself; what happens to it is left to
    // the form's Close.
    event->ignore();
    GuardEvent([&] { form_->Close(); });
}

void FormWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    GuardEvent([&] { form_->NativeWindowChanged(); });
}

void FormWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    GuardEvent([&] { form_->NativeWindowChanged(); });
}
