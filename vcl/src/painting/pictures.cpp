/*
 * Pictures load in two ways: a bitmap file is decoded at once into pixels that several pictures
 * may share, while raw data is kept encoded until something first needs its image. Both end in the
 * same shared decoded form, from which the plain and the opaque image are handed out by reference.
 * Asking for the size reads only the headers of data still encoded, so layout alone decodes
 * nothing.
 */
#include "painting/pictures_p.h"

#include "painting/shared_pictures_p.h"

#include "layout/ascii.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <memory>

struct TPicture::Data {
    // Encoded data not yet decoded; empty once `decoded` holds the pixels.
    QByteArray encoded;
    std::shared_ptr<DecodedPicture> decoded;
};

TPicture::TPicture() : d_(std::make_unique<Data>()) {}
TPicture::~TPicture() = default;

namespace {

// A dot counts only after the last slash: "x/Plan.BMP" gives "bmp", while "a.b/plan" gives an
// empty string.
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
    // Fetched before the members change, so a throw here leaves the old picture in place.
    std::shared_ptr<DecodedPicture> decoded = SharedBitmapPicture(fileName);
    d_->encoded.clear();
    d_->decoded = std::move(decoded);
}

void TPicture::LoadFromData(const std::string &data)
{
    // Lets go of this picture's share only; others showing the same decoded file keep theirs.
    d_->decoded.reset();
    d_->encoded = QByteArray(data.data(), qsizetype(data.size()));
}

bool TPicture::Empty() const noexcept
{
    return d_->encoded.isEmpty() && (!d_->decoded || d_->decoded->image.isNull());
}

struct PictureAccess {
    // Works on a const picture because decoding changes only what `d_` points to. Data that cannot
    // be read leaves a null image, and the picture then counts as empty.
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
        // Static, so that the reference returned for an empty picture stays valid.
        static const QImage none;
        const DecodedPicture *decoded = Decoded(picture);
        return decoded ? decoded->image : none;
    }

    static const QImage &OpaqueImage(const TPicture &picture)
    {
        DecodedPicture *decoded = Decoded(picture);
        if (!decoded || !decoded->image.hasAlphaChannel())
            return Image(picture);
        // Kept in the shared object, so pictures of one file convert it once.
        if (decoded->opaque.isNull()) {
            // Each pixel keeps the colour it was stored with, whatever its
            // alpha: no blending, no premultiplying.
            QImage opaque = decoded->image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < opaque.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
                for (int x = 0; x < opaque.width(); ++x)
                    line[x] |= 0xff000000u;
            }
            // Both formats hold 32 bits a pixel, so this relabels without converting: a stored
            // 0x00112233, now 0xff112233, keeps its colour.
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
