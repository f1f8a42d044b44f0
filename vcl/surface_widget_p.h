#pragma once
// The Qt widget behind a windowed control's client area: it paints the
// control's background and drawn children, and hands pointer events to the
// layer's delivery. Pointer events enter the layer through the event guard
// (error_reporting.h); what fails while painting is reported once the paint
// has ended.

#include "vcl/client_surface_p.h"
#include "vcl/controls.h"
#include "vcl/native_widget_p.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class SurfaceWidget : public QWidget, public ClientSurface, public NativeWidget {
public:
    explicit SurfaceWidget(TWinControl *control, QWidget *parent = nullptr);

    // Null once the control's destruction has begun.
    TWinControl *control() const { return control_; }

    QWidget *Widget() override { return this; }
    ClientSurface *Surface() override { return this; }
    void Detach() noexcept override { control_ = nullptr; }

    void Invalidate(const QRect &area) override;
    void InvalidateAll() override;
    void MarkStale(const QRect &area) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What the retained picture covers, in client coordinates: empty before
    // the first paint.
    QRect Held() const;
    // Where changes are marked: the surface and what the picture holds.
    QRect Tracked() const;

    TWinControl *control_;
    // The background and drawn children as last drawn, in device pixels.
    // A surface with Qt::WA_StaticContents (what it draws does not depend on
    // its size) keeps it when it is resized, beyond its edge too when it
    // shrinks a little, and draws again only what changed or what the
    // picture does not hold; any other draws all of itself again.
    QImage scene_;
    // What changed since it was drawn into the picture.
    QRegion stale_;
};
