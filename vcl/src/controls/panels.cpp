/*
 * Paints a panel as nested frames: PaintBackground runs PaintBevel for the outer cut, hands the
 * rectangle it returns to the inner cut, then fills what is left and centres the caption there.
 * Both cuts share one width. The bevel setters skip unchanged values and otherwise invalidate the
 * whole client area, because a different bevel can also move the inside.
 */
#include "vcl/panels.h"

#include "controls/controls_p.h"
#include "controls/surface_widget_p.h"
#include "painting/canvas_p.h"
#include "painting/colors_p.h"
#include "painting/fonts_p.h"

#include <QPainter>

TPanel::TPanel(TComponent *AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

NativeWidget *TPanel::CreateNativeWidget()
{
    auto *surface = new SurfaceWidget(this);
    // FontChanged reaches only a widget that exists, so a font set earlier is applied here.
    surface->setFont(FontToQFont(Font()));
    return surface;
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value == bevelOuter_)
        return;
    bevelOuter_ = Value;
    InvalidateClient();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (Value == bevelInner_)
        return;
    bevelInner_ = Value;
    InvalidateClient();
}

void TPanel::SetBevelWidth(int Value)
{
    if (Value == bevelWidth_)
        return;
    bevelWidth_ = Value;
    InvalidateClient();
}

namespace {

// One bevel of `width` pixels around `rect`; returns what lies inside it.
QRect PaintBevel(QPainter &painter, QRect rect, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return rect;
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor highlight = ColorToQColor(clBtnHighlight);
    const QColor topLeft = cut == bvLowered ? shadow : highlight;
    const QColor bottomRight = cut == bvLowered ? highlight : shadow;
    // Each turn takes one pixel off every side: 185 by 41 with width 2 returns 181 by 37. A width
    // of 0 or less leaves the rectangle unchanged.
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        if (cut != bvSpace) {
            painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
            painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
            // Drawn after the top and left edges, so the top-right and bottom-left corner pixels
            // take this colour.
            painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
            painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        }
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

} // namespace

void TPanel::PaintBackground(TCanvas &Canvas, const TRect &Dirty)
{
    QPainter &painter = Canvas.Painter();
    painter.save();
    // Bevels and caption are laid out for the whole panel; the clip keeps the drawing within the
    // dirty part.
    painter.setClipRect(QRectOf(Dirty));
    const QWidget *widget = NativeOf(*this).widget();
    QRect rect(0, 0, widget->width(), widget->height());
    rect = PaintBevel(painter, rect, bevelOuter_, bevelWidth_);
    rect = PaintBevel(painter, rect, bevelInner_, bevelWidth_);
    painter.fillRect(rect, ColorToQColor(Color()));
    if (!Caption().empty()) {
        painter.setFont(FontToQFont(Font()));
        painter.setPen(ColorToQColor(Font().Color));
        painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(Caption()));
    }
    painter.restore();
}
