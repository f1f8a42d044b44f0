#include "vcl/graphics_p.h"

#include "vcl/bitmap_file_p.h"

#include "layout/ascii.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// The colour of the palette that stands for one of the platform's system
// colours; `known` is false where the platform has none.
struct SystemColor {
    bool known;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr SystemColor Active(QPalette::ColorRole role)
{
    return {true, QPalette::Active, role};
}

constexpr SystemColor Inactive(QPalette::ColorRole role)
{
    return {true, QPalette::Inactive, role};
}

// By the platform's index.
constexpr SystemColor kSystemColors[] = {
    Active(QPalette::Button),            // scroll bar
    Active(QPalette::Window),            // desktop
    Active(QPalette::Highlight),         // active caption
    Inactive(QPalette::Highlight),       // inactive caption
    Active(QPalette::Window),            // menu
    Active(QPalette::Base),              // window
    Active(QPalette::Shadow),            // window frame
    Active(QPalette::WindowText),        // menu text
    Active(QPalette::WindowText),        // window text
    Active(QPalette::HighlightedText),   // caption text
    Active(QPalette::Button),            // active border
    Active(QPalette::Button),            // inactive border
    Active(QPalette::Mid),               // application workspace
    Active(QPalette::Highlight),         // highlight
    Active(QPalette::HighlightedText),   // highlighted text
    Active(QPalette::Button),            // button face
    Active(QPalette::Dark),              // button shadow
    {true, QPalette::Disabled, QPalette::Text}, // grey text
    Active(QPalette::ButtonText),        // button text
    Inactive(QPalette::HighlightedText), // inactive caption text
    Active(QPalette::Light),             // button highlight
    Active(QPalette::Shadow),            // 3-D dark shadow
    Active(QPalette::Midlight),          // 3-D light
    Active(QPalette::ToolTipText),       // tooltip text
    Active(QPalette::ToolTipBase),       // tooltip background
    {false, QPalette::Active, QPalette::NoRole}, // (none)
    Active(QPalette::Link),              // hot-tracked item
    Active(QPalette::Highlight),         // active caption gradient
    Inactive(QPalette::Highlight),       // inactive caption gradient
    Active(QPalette::Highlight),         // highlighted menu item
    Active(QPalette::Window),            // menu bar
};

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const std::size_t index = color & 0xFF;
        if (index >= std::size(kSystemColors) || !kSystemColors[index].known)
            return QColor(Qt::black);
        const SystemColor &system = kSystemColors[index];
        return QGuiApplication::palette().color(system.group, system.role);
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
    // `image` with every pixel's alpha ignored, made on first use.
    QImage opaque;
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
    d_->opaque = QImage();
}

void TPicture::LoadFromData(const std::string &data)
{
    d_->image = QImage();
    d_->opaque = QImage();
    d_->encoded = QByteArray(data.data(), qsizetype(data.size()));
}

bool TPicture::Empty() const noexcept
{
    return d_->encoded.isEmpty() && d_->image.isNull();
}

struct PictureAccess {
    static const QImage &Image(const TPicture &picture)
    {
        TPicture::Data &d = *picture.d_;
        if (!d.encoded.isEmpty()) {
            QBuffer buffer(&d.encoded);
            QImageReader reader(&buffer);
            d.image = reader.read();
            d.encoded.clear();
        }
        return d.image;
    }

    static const QImage &OpaqueImage(const TPicture &picture)
    {
        const QImage &image = Image(picture);
        if (!image.hasAlphaChannel())
            return image;
        TPicture::Data &d = *picture.d_;
        if (d.opaque.isNull()) {
            // Each pixel keeps the colour it was stored with, whatever its
            // alpha: no blending, no premultiplying.
            QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < opaque.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
                for (int x = 0; x < opaque.width(); ++x)
                    line[x] |= 0xff000000u;
            }
            opaque.reinterpretAsFormat(QImage::Format_RGB32);
            d.opaque = std::move(opaque);
        }
        return d.opaque;
    }
};

const QImage &PictureImage(const TPicture &picture)
{
    return PictureAccess::Image(picture);
}

const QImage &PictureOpaqueImage(const TPicture &picture)
{
    return PictureAccess::OpaqueImage(picture);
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

QRect QRectOf(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

TRect TRectOf(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
