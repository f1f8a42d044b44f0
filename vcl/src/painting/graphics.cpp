#include "painting/graphics_p.h"

#include "painting/bitmap_file_p.h"

#include "layout/ascii.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>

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

// A decoded picture, shared by the pictures loaded from the same bytes.
struct DecodedPicture {
    QImage image;
    // `image` with every pixel's alpha ignored, made on first use.
    QImage opaque;
};

struct TPicture::Data {
    // Encoded data not yet decoded; empty once `decoded` holds the pixels.
    QByteArray encoded;
    std::shared_ptr<DecodedPicture> decoded;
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

// Files of up to this size are read whole and their decoded pictures
// shared; a larger one is read as the decoder needs it, and decoded for
// the picture alone.
constexpr qint64 kMaxSharedFileBytes = qint64{1} << 20;

// The pictures decoded from files, by the bytes they were decoded from,
// while a picture shows them: every marker made from the same bitmap file
// shows the same pixels, held once.
class DecodedFiles {
public:
    std::shared_ptr<DecodedPicture> Find(const QByteArray &bytes)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto [first, last] = entries_.equal_range(qHash(bytes));
        for (auto it = first; it != last; ++it)
            if (it->second.bytes == bytes)
                if (std::shared_ptr<DecodedPicture> decoded = it->second.decoded.lock())
                    return decoded;
        return nullptr;
    }

    void Keep(const QByteArray &bytes, const std::shared_ptr<DecodedPicture> &decoded)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Those no picture shows any more go, now and then, so that what
        // the cache holds stays within a small multiple of what is shown.
        if (entries_.size() >= 2 * kept_ + 16) {
            std::erase_if(entries_, [](const auto &entry) { return entry.second.decoded.expired(); });
            kept_ = entries_.size();
        }
        entries_.emplace(qHash(bytes), Entry{bytes, decoded});
    }

private:
    struct Entry {
        QByteArray bytes;
        std::weak_ptr<DecodedPicture> decoded;
    };
    std::mutex mutex_;
    std::unordered_multimap<std::size_t, Entry> entries_;
    std::size_t kept_ = 0;
};

DecodedFiles &SharedDecodedFiles()
{
    static DecodedFiles files;
    return files;
}

// The bitmap file at `path`, opened and read each time, its picture decoded
// only when no picture shows one decoded from the same bytes. Errors as
// ReadBitmapFile gives them: whatever keeps a file from being read whole
// here is left to it.
std::shared_ptr<DecodedPicture> ReadSharedBitmapFile(const String &path)
{
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QFile file(name);
    QByteArray bytes;
    // Only regular files: opening a pipe or a device could wait forever.
    const bool readWhole = QFileInfo(name).isFile() && file.open(QIODevice::ReadOnly)
        && file.size() <= kMaxSharedFileBytes
        && (bytes = file.read(kMaxSharedFileBytes + 1)).size() == file.size() && file.error() == QFile::NoError;
    if (!readWhole)
        return std::make_shared<DecodedPicture>(DecodedPicture{ReadBitmapFile(path), {}});
    file.close();
    DecodedFiles &files = SharedDecodedFiles();
    if (std::shared_ptr<DecodedPicture> decoded = files.Find(bytes))
        return decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto decoded = std::make_shared<DecodedPicture>(DecodedPicture{ReadBitmap(buffer), {}});
    buffer.close();
    files.Keep(bytes, decoded);
    return decoded;
}

} // namespace

void TPicture::LoadFromFile(const String &fileName)
{
    const String ext = LowerExtension(fileName);
    if (ext != "bmp")
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    std::shared_ptr<DecodedPicture> decoded = ReadSharedBitmapFile(fileName);
    d_->encoded.clear();
    d_->decoded = std::move(decoded);
}

void TPicture::LoadFromData(const std::string &data)
{
    d_->decoded.reset();
    d_->encoded = QByteArray(data.data(), qsizetype(data.size()));
}

bool TPicture::Empty() const noexcept
{
    return d_->encoded.isEmpty() && (!d_->decoded || d_->decoded->image.isNull());
}

struct PictureAccess {
    static DecodedPicture *Decoded(const TPicture &picture)
    {
        TPicture::Data &d = *picture.d_;
        if (!d.encoded.isEmpty()) {
            QBuffer buffer(&d.encoded);
            QImageReader reader(&buffer);
            d.decoded = std::make_shared<DecodedPicture>(DecodedPicture{reader.read(), {}});
            d.encoded.clear();
        }
        return d.decoded.get();
    }

    static const QImage &Image(const TPicture &picture)
    {
        static const QImage none;
        const DecodedPicture *decoded = Decoded(picture);
        return decoded ? decoded->image : none;
    }

    static const QImage &OpaqueImage(const TPicture &picture)
    {
        DecodedPicture *decoded = Decoded(picture);
        if (!decoded || !decoded->image.hasAlphaChannel())
            return Image(picture);
        if (decoded->opaque.isNull()) {
            // Each pixel keeps the colour it was stored with, whatever its
            // alpha: no blending, no premultiplying.
            QImage opaque = decoded->image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < opaque.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
                for (int x = 0; x < opaque.width(); ++x)
                    line[x] |= 0xff000000u;
            }
            opaque.reinterpretAsFormat(QImage::Format_RGB32);
            decoded->opaque = std::move(opaque);
        }
        return decoded->opaque;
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
static QSize SizeOf(QByteArray &encoded, const DecodedPicture *decoded)
{
    if (encoded.isEmpty())
        return decoded ? decoded->image.size() : QSize(0, 0);
    QBuffer buffer(&encoded);
    return QImageReader(&buffer).size();
}

int TPicture::Width() const
{
    return SizeOf(d_->encoded, d_->decoded.get()).width();
}

int TPicture::Height() const
{
    return SizeOf(d_->encoded, d_->decoded.get()).height();
}

QRect QRectOf(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

TRect TRectOf(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
