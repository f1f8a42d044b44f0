#pragma once
// What controls paint on, as Qt takes it.

#include "vcl/graphics.h"

#include <QPainter>
#include <QRect>

// What a control paints on: the painter of the surface it is painted on,
// its origin at the control's top-left corner.
class TCanvas {
public:
    explicit TCanvas(QPainter &painter) noexcept : painter_(painter) {}
    QPainter &Painter() const noexcept { return painter_; }

private:
    QPainter &painter_;
};

// Saves a painter's state and restores it at the end of the scope, however
// the scope is left: a control whose painting fails leaves the painter as
// it found it.
class SavedPainterState {
public:
    explicit SavedPainterState(QPainter &painter) : painter_(painter) { painter_.save(); }
    ~SavedPainterState() { painter_.restore(); }
    SavedPainterState(const SavedPainterState &) = delete;
    SavedPainterState &operator=(const SavedPainterState &) = delete;

private:
    QPainter &painter_;
};

inline QRect QRectOf(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

inline TRect TRectOf(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
