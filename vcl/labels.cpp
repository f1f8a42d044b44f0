/*
 * Keeps a label's bounds at the measured size of its caption while auto-size is on, and paints
 * that caption as one line from the top left.
 */
#include "vcl/labels.h"

#include <QFontMetrics>
#include <QPainter>

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    // Lasts only until the next line, since autoSize_ starts out true.
    SetBounds(0, 0, 65, 13);
    AdjustSize();
}

void TLabel::SetAutoSize(bool Value)
{
    autoSize_ = Value;
    AdjustSize();
}

void TLabel::SetTransparent(bool Value)
{
    transparent_ = Value;
    Invalidate();
}

void TLabel::CaptionChanged()
{
    AdjustSize();
}

void TLabel::FontChanged()
{
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize()
{
    // The bounds then stay as set, and text reaching past them is cut off.
    if (!autoSize_)
        return;
    const QFontMetrics metrics(FontToQFont(Font()));
    SetBounds(Left(), Top(), metrics.horizontalAdvance(QString::fromStdString(Caption())), metrics.height());
}

void TLabel::Paint(QPainter &painter)
{
    const QRect area(0, 0, Width(), Height());
    if (!transparent_)
        painter.fillRect(area, ColorToQColor(Color()));
    painter.setFont(FontToQFont(Font()));
    painter.setPen(ColorToQColor(Font().Color));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(Caption()));
}
