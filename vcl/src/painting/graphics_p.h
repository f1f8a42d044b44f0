#pragma once
// Colours, fonts, pictures and canvases as Qt takes them.

#include "vcl/graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

QColor ColorToQColor(TColor color);
QFont FontToQFont(const TFont &font);

// The decoded image of a picture; a null image for an empty picture.
const QImage &PictureImage(const TPicture &picture);
// The picture as the platform draws a bitmap: every pixel in the colour it
// was stored with, its alpha ignored. The same image when it has no alpha.
const QImage &PictureOpaqueImage(const TPicture &picture);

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

QRect QRectOf(const TRect &rect);
TRect TRectOf(const QRect &rect);
