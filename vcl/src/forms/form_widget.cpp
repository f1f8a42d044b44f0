#include "forms/form_widget_p.h"

#include "controls/error_reporting_p.h"

#include <QCloseEvent>
#include <QPlatformSurfaceEvent>
#include <QStyle>
#include <QWindow>

FormWidget::FormWidget(TForm *form)
    : form_(form),
      surface_(new SurfaceWidget(form, this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this))
{
    // The client area is the form's colour with the controls at their
    // places, none of it laid out on the area's size: a scroll bar coming
    // or going, or the window resized, draws only what is newly shown.
    surface_->setAttribute(Qt::WA_StaticContents);
    horizontal_->setFocusPolicy(Qt::NoFocus);
    vertical_->setFocusPolicy(Qt::NoFocus);
    horizontal_->hide();
    vertical_->hide();
    connect(horizontal_, &QScrollBar::valueChanged, this, [this](int value) {
        if (form_)
            GuardEvent([&] { form_->ScrollTo(value, vertical_->value()); });
    });
    connect(vertical_, &QScrollBar::valueChanged, this, [this](int value) {
        if (form_)
            GuardEvent([&] { form_->ScrollTo(horizontal_->value(), value); });
    });
}

void FormWidget::detach() noexcept
{
    form_ = nullptr;
    surface_->detach();
}

int FormWidget::scrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void FormWidget::arrange(bool horizontalShown, bool verticalShown)
{
    horizontalShown_ = horizontalShown;
    verticalShown_ = verticalShown;
    const int bar = scrollBarExtent();
    const int w = std::max(0, width() - (verticalShown ? bar : 0));
    const int h = std::max(0, height() - (horizontalShown ? bar : 0));
    surface_->setGeometry(0, 0, w, h);
    horizontal_->setGeometry(0, h, w, bar);
    vertical_->setGeometry(w, 0, bar, h);
    horizontal_->setVisible(horizontalShown);
    vertical_->setVisible(verticalShown);
}

bool FormWidget::event(QEvent *event)
{
    // Read before: a deferred delete deletes the widget in QWidget::event,
    // and nothing of it may be asked after.
    const QEvent::Type type = event->type();
    // The native window's exposure is told to it alone, not to the widget.
    if (type == QEvent::PlatformSurface && windowHandle()
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceCreated)
        windowHandle()->installEventFilter(this);
    const bool result = QWidget::event(event);
    if ((type == QEvent::Show || type == QEvent::WindowStateChange) && form_)
        GuardEvent([&] { form_->NativeWindowChanged(); });
    return result;
}

bool FormWidget::eventFilter(QObject *watched, QEvent *event)
{
    // By the time the window is exposed, the platform has framed it: Qt's
    // Wayland platform may put its own title bar around the window after the
    // last move or resize that reached the widget (frame_margins_p.h), or
    // only once the compositor's first configure has said that the client
    // draws the frame. The form is told before the window paints, so that
    // its first picture already has the designed outer size.
    if (form_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        GuardEvent([&] { form_->NativeWindowChanged(); });
    return QWidget::eventFilter(watched, event);
}

void FormWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (form_)
        GuardEvent([&] { form_->Close(); });
}

void FormWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (form_)
        GuardEvent([&] { form_->NativeWindowChanged(); });
}

void FormWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (form_)
        GuardEvent([&] { form_->NativeWindowChanged(); });
}
