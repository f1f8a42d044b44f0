#pragma once
// The Qt widget behind a windowed control's client area: it paints the
// control's background and drawn children, and hands pointer events to the
// layer's delivery. Every event that comes in from Qt enters the layer
// through the application's event guard.

#include "vcl/controls.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(TWinControl *control, QWidget *parent = nullptr);

    TWinControl *control() const { return control_; }

    // Marks part of the surface as changed: it is drawn again from the
    // control before it is next shown. Whatever is not marked is shown from
    // the retained picture, so uncovering part of the surface (a dragged
    // frame moving off it) draws none of its controls again.
    void invalidate(const QRect &area);
    void invalidateAll();
    // Marks part of the surface as changed, to be drawn again in a paint
    // already asked for.
    void markStale(const QRect &area);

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
