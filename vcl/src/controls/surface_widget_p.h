#pragma once
// The Qt widget behind a windowed control's client area: it paints the
// control's background and drawn children straight into the window's
// backing store, the region Qt asks for and nothing else, and hands
// pointer events to the layer's delivery. What changed reaches it as
// QWidget::update of the area, so that Qt's backing store is the one
// picture of the window and Qt's paint region the one record of what is
// out of date. Pointer events enter the layer through the event guard
// (error_reporting_p.h); what fails while painting is reported once the
// paint has ended.

#include "controls/native_widget_p.h"
#include "vcl/controls.h"

#include <QWidget>

#include <exception>

class SurfaceWidget : public QWidget, public NativeWidget {
public:
    explicit SurfaceWidget(TWinControl *control, QWidget *parent = nullptr);

    // Null once the control's destruction has begun.
    TWinControl *control() const { return control_; }

    QWidget *widget() override { return this; }
    void detach() noexcept override { control_ = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TWinControl *control_;
};

// Paints `dirty` of the control's client area as its surface does: the
// background with the drawn children on it. Returns the first failure, for
// the caller to report once the paint has ended.
[[nodiscard]] std::exception_ptr PaintClientArea(TWinControl &control, QPainter &painter, const QRect &dirty);
