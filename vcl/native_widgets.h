#pragma once
// The Qt widgets behind windowed controls. Every event that comes in from Qt
// enters the toolkit layer here, through the application's event guard.

#include "vcl/controls.h"

#include <QImage>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

class TButton;
class TForm;

// A surface that paints its control's background and drawn children and
// hands pointer events to the layer's delivery.
class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(TWinControl *control, QWidget *parent = nullptr);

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

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TButton *control);

private:
    TButton *control_;
};

// A form's top-level window: the client surface and the scroll bars.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm *form);

    SurfaceWidget *surface() const { return surface_; }
    QScrollBar *horizontalBar() const { return horizontal_; }
    QScrollBar *verticalBar() const { return vertical_; }

    // Lays out the surface and the scroll bars for the given bar visibility.
    void arrange(bool horizontalShown, bool verticalShown);
    int scrollBarExtent() const;

    // The frame margins once the window manager has told them.
    QMargins frameMargins() const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    TForm *form_;
    SurfaceWidget *surface_;
    QScrollBar *horizontal_;
    QScrollBar *vertical_;
    bool horizontalShown_ = false;
    bool verticalShown_ = false;
};
