/*
 * Draws a picture inside the control's bounds, scaled, centred or masked as its flags say. The
 * flag setters store a changed value and ask for a repaint; auto-sizing and loading go through
 * PictureChanged, which can also fit the bounds to the picture. Opaque must promise full coverage
 * only where Paint delivers it, so the two have to change together.
 */
#include "vcl/images.h"

#include "painting/canvas_p.h"
#include "painting/pictures_p.h"

#include <QImage>
#include <QPainter>

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
}

void TImage::LoadPicture(const String &FileName)
{
    picture_.LoadFromFile(FileName);
    PictureChanged();
}

void TImage::PictureChanged()
{
    // An empty picture has no size to take, so the bounds stay as they were.
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    if (Value == stretch_)
        return;
    stretch_ = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    if (Value == proportional_)
        return;
    proportional_ = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    if (Value == center_)
        return;
    center_ = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    if (Value == transparent_)
        return;
    transparent_ = Value;
    Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
    if (Value == autoSize_)
        return;
    autoSize_ = Value;
    PictureChanged();
}

bool TImage::Opaque() const
{
    // Proportional scaling can leave margins, transparency leaves holes, and an unstretched
    // picture may be smaller than the control.
    if (!stretch_ || proportional_ || transparent_ || picture_.Empty())
        return false;
    return !PictureImage(picture_).isNull();
}

void TImage::Paint(TCanvas &Canvas)
{
    QPainter &painter = Canvas.Painter();
    if (picture_.Empty())
        return;
    // Every pixel of the bitmap is drawn, whatever alpha it was stored with.
    const QImage &image = PictureOpaqueImage(picture_);
    if (image.isNull())
        return;
    const QSizeF area(Width(), Height());
    QSizeF size = image.size();
    if (stretch_ && !proportional_) {
        size = area;
    } else if (proportional_ && (stretch_ || size.width() > area.width() || size.height() > area.height())) {
        // Without stretching this only shrinks: a 50 by 50 picture in a 105 by 105 control keeps
        // its size, while 210 by 100 becomes 105 by 50.
        size.scale(area, Qt::KeepAspectRatio);
    }
    QPointF at(0, 0);
    if (center_)
        at = QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    const QRectF target(at, size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (transparent_ && image.height() > 0) {
        // A bitmap's transparent colour is that of its bottom-left pixel.
        QImage masked = image.convertToFormat(QImage::Format_ARGB32);
        // Read before the loop, which clears this pixel too. The writes go to a copy and leave the
        // picture's own image alone.
        const QRgb key = masked.pixel(0, masked.height() - 1);
        for (int y = 0; y < masked.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        painter.drawImage(target, masked);
    } else {
        painter.drawImage(target, image);
    }
}
