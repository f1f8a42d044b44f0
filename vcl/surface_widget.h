#pragma once
// The Qt widget behind a windowed control's client area: it paints the
// control's background and drawn children, and hands pointer events to the
// layer's delivery. Pointer events enter the layer through the
// application's event guard; what fails while painting is reported once the
// paint has ended.

#include "vcl/client_surface.h"
#include "vcl/controls.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class SurfaceWidget : public QWidget, public ClientSurface {
public:
    explicit SurfaceWidget(TWinControl *control, QWidget *parent = nullptr);

    TWinControl *control() const { return control_; }

    void Invalidate(const QRect &area) override;
    void InvalidateAll() override;
    void MarkStale(const QRect &area) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TWinControl *control_;
    // The background and drawn children as last drawn, in device pixels.
    QImage scene_;
    QRegion stale_;
};
