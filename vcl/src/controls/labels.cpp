/*
 * Draws a caption from a cached font, colour and static text, so that Paint need not convert them
 * each time. CaptionChanged and FontChanged rebuild that cache through TextChanged before
 * AdjustSize measures with its font; the constructor keeps the same order.
 */
#include "vcl/labels.h"

#include "painting/canvas_p.h"
#include "painting/colors_p.h"
#include "painting/fonts_p.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

struct TLabel::Text {
    QFont font;
    QColor color;
    QStaticText caption;
};

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner), text_(std::make_unique<Text>())
{
    TextChanged();
    SetBounds(0, 0, 65, 13);
    AdjustSize();
}

TLabel::~TLabel() = default;

void TLabel::SetAutoSize(bool Value)
{
    if (Value == autoSize_)
        return;
    autoSize_ = Value;
    AdjustSize();
}

void TLabel::SetTransparent(bool Value)
{
    if (Value == transparent_)
        return;
    transparent_ = Value;
    Invalidate();
}

void TLabel::CaptionChanged()
{
    TextChanged();
    AdjustSize();
}

void TLabel::FontChanged()
{
    TextChanged();
    AdjustSize();
    Invalidate();
}

void TLabel::TextChanged()
{
    text_->font = FontToQFont(Font());
    text_->color = ColorToQColor(Font().Color);
    text_->caption = QStaticText(QString::fromStdString(Caption()));
    // A caption that looks like markup is drawn as typed, matching the plain string that
    // AdjustSize measures.
    text_->caption.setTextFormat(Qt::PlainText);
    text_->caption.setPerformanceHint(QStaticText::AggressiveCaching);
}

void TLabel::AdjustSize()
{
    if (!autoSize_)
        return;
    const QFontMetrics metrics(text_->font);
    // The top-left corner stays put; an empty caption gives width 0 but keeps the height of a
    // line.
    SetBounds(Left(), Top(), metrics.horizontalAdvance(QString::fromStdString(Caption())), metrics.height());
}

void TLabel::Paint(TCanvas &Canvas)
{
    QPainter &painter = Canvas.Painter();
    if (!transparent_)
        painter.fillRect(QRect(0, 0, Width(), Height()), ColorToQColor(Color()));
    painter.setFont(text_->font);
    painter.setPen(text_->color);
    // Static text is placed by its top-left corner, not by its baseline.
    painter.drawStaticText(0, 0, text_->caption);
}
