#pragma once
// A form's top-level window: the client surface and the scroll bars. Every
// event that comes in from Qt enters the layer through the event guard
// (error_reporting_p.h).

#include "controls/native_widget_p.h"
#include "controls/surface_widget_p.h"
#include "vcl/forms.h"

#include <QScrollBar>
#include <QWidget>

// A form's top-level window: the client surface and the scroll bars.
class FormWidget : public QWidget, public NativeWidget {
public:
    explicit FormWidget(TForm *form);

    QWidget *widget() override { return this; }
    QWidget *clientWidget() override { return surface_; }
    void detach() noexcept override;

    SurfaceWidget *surface() const { return surface_; }
    QScrollBar *horizontalBar() const { return horizontal_; }
    QScrollBar *verticalBar() const { return vertical_; }

    // Lays out the surface and the scroll bars for the given bar visibility.
    void arrange(bool horizontalShown, bool verticalShown);
    int scrollBarExtent() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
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
