#include "vcl/graphics.h"

#include "vcl/bitmap_file.h"

#include "layout/ascii.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>

SavedPainterState::SavedPainterState(QPainter &painter) : painter_(painter)
{
    painter_.save();
}

SavedPainterState::~SavedPainterState()
{
    painter_.restore();
}

QColor ColorToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (color) {
        case clBtnFace: return palette.color(QPalette::Button);
        case clBtnShadow: return palette.color(QPalette::Dark);
        case clBtnHighlight: return palette.color(QPalette::Light);
        case clWindow: return palette.color(QPalette::Base);
        case clWindowText: return palette.color(QPalette::WindowText);
        case clBtnText: return palette.color(QPalette::ButtonText);
        default: qFatal("unknown system colour 0x%08x", color);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QFont FontToQFont(const TFont &font)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    result.setStrikeOut(font.Style & fsStrikeOut);
    return result;
}

struct TPicture::Data {
    // Encoded data not yet decoded; empty once `image` holds the pixels.
    QByteArray encoded;
    QImage image;
};

TPicture::TPicture() : d_(std::make_unique<Data>()) {}
TPicture::~TPicture() = default;

namespace {

String LowerExtension(const String &fileName)
{
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return {};
    return layout::AsciiLowered(std::string_view(fileName).substr(dot + 1));
}

} // namespace

void TPicture::LoadFromFile(const String &fileName)
{
    const String ext = LowerExtension(fileName);
    if (ext != "bmp")
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    QImage image = ReadBitmapFile(fileName);
    d_->encoded.clear();
    d_->image = std::move(image);
}

void TPicture::LoadFromData(const std::string &data)
{
    d_->image = QImage();
    d_->encoded = QByteArray(data.data(), qsizetype(data.size()));
}

bool TPicture::Empty() const noexcept
{
    return d_->encoded.isEmpty() && d_->image.isNull();
}

const QImage &TPicture::Image() const
{
    if (!d_->encoded.isEmpty()) {
        QBuffer buffer(&d_->encoded);
        QImageReader reader(&buffer);
        d_->image = reader.read();
        d_->encoded.clear();
    }
    return d_->image;
}

// The size read from the headers of data not yet decoded, or that of the
// decoded image.
static QSize SizeOf(QByteArray &encoded, const QImage &image)
{
    if (encoded.isEmpty())
        return image.size();
    QBuffer buffer(&encoded);
    return QImageReader(&buffer).size();
}

int TPicture::Width() const
{
    return SizeOf(d_->encoded, d_->image).width();
}

int TPicture::Height() const
{
    return SizeOf(d_->encoded, d_->image).height();
}
