// The public BMP suite (good, questionable and bad files) through the
// program's picture loading: each file is refused with one expected message,
// or decodes to expected pixels and draws the expected 32 x 32 marker, the
// same on every Qt release; and the pixels are what the suite's own page
// says each file shows.
#include "painting/bitmap_file_p.h"
#include "painting/canvas_p.h"
#include "painting/pictures_p.h"
#include "vcl/images.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <vector>

// Names the suite's files in test output.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace {

QString SuitePath(const QString &name)
{
    return QStringLiteral(BMPSUITE_DIR "/") + name;
}

std::vector<QString> SuiteFiles(const QStringList &folders)
{
    std::vector<QString> names;
    for (const QString &folder : folders) {
        const QDir dir(SuitePath(folder));
        for (const QString &file : dir.entryList({"*.bmp"}, QDir::Files, QDir::Name))
            names.push_back(folder + "/" + file);
    }
    return names;
}

std::string TestName(const testing::TestParamInfo<QString> &info)
{
    std::string name = info.param.toStdString();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The first 16 hex digits of a SHA-256 of the pixels as alpha, red, green and
// blue bytes, row by row: the same whatever the image format or byte order.
QString PixelDigest(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray row;
    for (int y = 0; y < argb.height(); ++y) {
        row.clear();
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = line[x];
            for (const int channel : {qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel)})
                row.append(static_cast<char>(channel));
        }
        hash.addData(row);
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Where transparent pixels of a marker let the background through.
constexpr QRgb kBackground = 0xff204060;

// What loading `name` as a marker gives: the error's message, or the
// picture's size, the digest of its pixels and that of the marker as a
// stretched 32 x 32 picture control draws it.
QString Outcome(const QString &name)
{
    TImage marker(nullptr);
    marker.SetBounds(0, 0, 32, 32);
    marker.SetStretch(true);
    try {
        marker.LoadPicture(SuitePath(name).toStdString());
    } catch (const Exception &e) {
        return QString::fromStdString(e.Message());
    }
    QImage drawn(32, 32, QImage::Format_RGB32);
    drawn.fill(kBackground);
    {
        QPainter painter(&drawn);
        TCanvas canvas(painter);
        marker.Paint(canvas);
    }
    const QImage &image = PictureImage(marker.Picture());
    // Every pixel of an indexed picture names an entry of its colour table.
    if (image.depth() <= 8) {
        EXPECT_EQ(image.colorCount(), qsizetype{1} << image.depth()) << name.toStdString();
    }
    return QStringLiteral("%1x%2 %3 %4")
        .arg(image.width())
        .arg(image.height())
        .arg(PixelDigest(image), PixelDigest(drawn));
}

// Every file of the suite as the program takes it, the same on every Qt
// release: the toolkit decodes the pixels itself, so only its own rules
// change them; the marker also shows Qt's smooth scaling and drawing. Where
// the format leaves pixels open, the toolkit's rules (bitmap_pixels_p.h)
// define them: pixels that run-length codes skip (q/pal4rletrns,
// q/pal8rletrns, q/pal4rlecut, q/pal8rlecut) or put past a row or the picture
// (b/badrle*), colour indexes beyond the colour table (b/pal8badindex), a
// channel without a mask (b/rgb16-880) and bits outside every mask
// (q/rgb16faketrns, q/rgb32fakealpha).
const std::map<QString, QString> kExpected = {
    {"b/badbitcount.bmp", "Bitmap image is not valid"},
    {"b/badbitssize.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"b/baddens1.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"b/baddens2.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"b/badfilesize.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"b/badheadersize.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"b/badpalettesize.bmp", "Bitmap image is not valid"},
    {"b/badplanes.bmp", "Bitmap image is not valid"},
    {"b/badrle.bmp", "127x64 f4e67a0314ac591f 621058d806961068"},
    {"b/badrle4.bmp", "127x64 9e4145b0bcdc44aa 6e6716b7e7716f7f"},
    {"b/badrle4bis.bmp", "127x64 41b670f9326bccb3 8ccded16315cb875"},
    {"b/badrle4ter.bmp", "127x64 c586648e4bfe7e61 c7e99b043725642a"},
    {"b/badrlebis.bmp", "127x64 5d126c44c1908480 c234275db2c23b4e"},
    {"b/badrleter.bmp", "127x64 a8f7b1af041e0e16 d3ef9427a626cc19"},
    {"b/badwidth.bmp", "Bitmap image is not valid"},
    {"b/pal8badindex.bmp", "127x64 48d9e5993e9b6ef8 b33d5236df1b8cdd"},
    {"b/reallybig.bmp", "Bitmap image is not valid"},
    {"b/rgb16-880.bmp", "127x64 759b85c50264ae51 e049c7848c1452d9"},
    {"b/rletopdown.bmp", "Bitmap image is not valid"},
    {"b/shortfile.bmp", "Stream read error"},
    {"g/pal1.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"g/pal1bg.bmp", "127x64 f494b41caa21aab1 6b3bd1b4d89f5e75"},
    {"g/pal1wb.bmp", "127x64 91fddd56cc561696 294626b12d64e58e"},
    {"g/pal4.bmp", "127x64 5d033284a07fe9c8 cd0a7a04bf732cbd"},
    {"g/pal4gs.bmp", "127x64 6f2f511fb624e32f d5a32c8a2c0ebd67"},
    {"g/pal4rle.bmp", "127x64 5d033284a07fe9c8 cd0a7a04bf732cbd"},
    {"g/pal8-0.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8gs.bmp", "127x64 b2a08bbf8ad73a90 7b158573107f119e"},
    {"g/pal8nonsquare.bmp", "127x32 0f8d967c31e7815f d83dd28cd53b473a"},
    {"g/pal8os2.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8rle.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8topdown.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8v4.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8v5.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"g/pal8w124.bmp", "124x61 27d34a3658e603d8 8ec4f3eaf0b07754"},
    {"g/pal8w125.bmp", "125x62 7b0b69ee4924f925 0b1f40192adc8461"},
    {"g/pal8w126.bmp", "126x63 2816431d646e15ba b41e77191db780e9"},
    {"g/rgb16-565.bmp", "127x64 bc98630ddd14108a d373d323a59eaeb3"},
    {"g/rgb16-565pal.bmp", "127x64 bc98630ddd14108a d373d323a59eaeb3"},
    {"g/rgb16.bmp", "127x64 a26dd11e2f7f397e 3cb7f8399981adc4"},
    {"g/rgb16bfdef.bmp", "127x64 a26dd11e2f7f397e 3cb7f8399981adc4"},
    {"g/rgb24.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"g/rgb24pal.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"g/rgb32.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"g/rgb32bf.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"g/rgb32bfdef.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/pal1huffmsb.bmp", "Bitmap image is not valid"},
    {"q/pal1p1.bmp", "127x64 86f9cdd9d9ca2aec db072e938f9eebd1"},
    {"q/pal2.bmp", "Bitmap image is not valid"},
    {"q/pal2color.bmp", "Bitmap image is not valid"},
    {"q/pal4rlecut.bmp", "127x64 a4ff94079e4d1a74 f5499bcb9d128264"},
    {"q/pal4rletrns.bmp", "127x64 a61ae3d1e0a0ebb4 a48ef9553136b0e8"},
    {"q/pal8offs.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2-hs.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2-sz.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2sp.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2v2-16.bmp", "Bitmap image is not valid"},
    {"q/pal8os2v2-40sz.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2v2-sz.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8os2v2.bmp", "127x64 c7d58777f75e5444 828f1a58fba9581c"},
    {"q/pal8oversizepal.bmp", "Bitmap image is not valid"},
    {"q/pal8rlecut.bmp", "127x64 7861bf901dcebfab ad36735f814fcf1b"},
    {"q/pal8rletrns.bmp", "127x64 a0160a275b53aa1f b3f54ede30a60c3c"},
    {"q/rgb16-231.bmp", "127x64 74106662f33348bd a30a009a0453687a"},
    {"q/rgb16-3103.bmp", "127x64 62da972b6fefa19d 00b62e3223a415d8"},
    {"q/rgb16faketrns.bmp", "127x64 a26dd11e2f7f397e 3cb7f8399981adc4"},
    {"q/rgb24jpeg.bmp", "Bitmap image is not valid"},
    {"q/rgb24largepal.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/rgb24lprof.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/rgb24png.bmp", "Bitmap image is not valid"},
    {"q/rgb24rle24.bmp", "Bitmap image is not valid"},
    {"q/rgb32-111110.bmp", "127x64 90414cbf0d5dd2e4 b6b2c698cd8530ba"},
    {"q/rgb32-7187.bmp", "127x64 c3906ab879090c4b 6dc0baab65b3fbc8"},
    {"q/rgb32-xbgr.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/rgb32fakealpha.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/rgb32h52.bmp", "127x64 717cd298ca9475ec 1d74e7f737584836"},
    {"q/rgba16-1924.bmp", "127x64 d1ab0b1952a2c073 6b8e19f89420df19"},
    {"q/rgba16-4444.bmp", "127x64 43ef59fc09f80c17 4fa98f68397aba1f"},
    {"q/rgba16-5551.bmp", "127x64 d3a414be75dd1321 3cb7f8399981adc4"},
    {"q/rgba32-1.bmp", "127x64 e67a54e61029641c 6225fffbbcfaeebe"},
    {"q/rgba32-1010102.bmp", "127x64 5b849bb5ab90b758 6225fffbbcfaeebe"},
    {"q/rgba32-2.bmp", "127x64 e67a54e61029641c 6225fffbbcfaeebe"},
    {"q/rgba32-61754.bmp", "127x64 8f22075a97248aaf 23ec3ad145e4acac"},
    {"q/rgba32-81284.bmp", "127x64 df73218541fccaad 6225fffbbcfaeebe"},
    {"q/rgba32abf.bmp", "Bitmap image is not valid"},
    {"q/rgba32h56.bmp", "127x64 e67a54e61029641c 6225fffbbcfaeebe"},
    {"q/rgba64.bmp", "Bitmap image is not valid"},
};

class SuiteFile : public testing::TestWithParam<QString> {};

TEST_P(SuiteFile, LoadsAsExpected)
{
    const auto expected = kExpected.find(GetParam());
    ASSERT_NE(expected, kExpected.end())
        << "no expectation; it gives \"" << Outcome(GetParam()).toStdString() << "\"";
    EXPECT_EQ(Outcome(GetParam()), expected->second);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, SuiteFile, testing::ValuesIn(SuiteFiles({"g", "q", "b"})),
                         TestName);

TEST(BmpSuite, EveryExpectationHasItsFile)
{
    const std::vector<QString> files = SuiteFiles({"g", "q", "b"});
    const std::set<QString> present(files.begin(), files.end());
    for (const auto &[name, outcome] : kExpected)
        EXPECT_TRUE(present.count(name)) << name.toStdString();
}

// A marker draws every pixel of its bitmap in the colour stored for it:
// alpha, where a file has it, is not blended, so what lies under the marker
// never shows through it.
TEST(BmpSuite, MarkersDrawEveryPixelWhateverItsAlpha)
{
    const QString withAlpha[] = {"q/rgba16-1924.bmp", "q/rgba16-4444.bmp", "q/rgba16-5551.bmp",
                                 "q/rgba32-1.bmp", "q/rgba32-1010102.bmp", "q/rgba32-61754.bmp",
                                 "q/rgba32-81284.bmp"};
    for (const QString &name : withAlpha) {
        SCOPED_TRACE(name.toStdString());
        TImage marker(nullptr);
        marker.SetBounds(0, 0, 32, 32);
        marker.SetStretch(true);
        marker.LoadPicture(SuitePath(name).toStdString());
        ASSERT_TRUE(PictureImage(marker.Picture()).hasAlphaChannel());
        EXPECT_TRUE(marker.Opaque());
        std::vector<QImage> drawn;
        for (const QRgb background : {kBackground, qRgb(255, 255, 255)}) {
            QImage &image = drawn.emplace_back(32, 32, QImage::Format_RGB32);
            image.fill(background);
            QPainter painter(&image);
            TCanvas canvas(painter);
            marker.Paint(canvas);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]) << "the background shows through";
        // The inside of the logo, transparent by its alpha, is drawn in its
        // stored colour.
        const QImage &image = PictureImage(marker.Picture());
        const QRgb stored = image.pixel(27, 21);
        ASSERT_EQ(qAlpha(stored), 0);
        const QImage unscaled = [&] {
            QImage at(image.size(), QImage::Format_RGB32);
            at.fill(kBackground);
            TImage full(nullptr);
            full.SetBounds(0, 0, image.width(), image.height());
            full.SetStretch(true);
            full.LoadPicture(SuitePath(name).toStdString());
            QPainter painter(&at);
            TCanvas canvas(painter);
            full.Paint(canvas);
            return at;
        }();
        EXPECT_EQ(unscaled.pixel(27, 21), stored | 0xff000000u);
    }
}

QImage LoadSuite(const QString &name)
{
    try {
        return ReadBitmapFile(SuitePath(name).toStdString());
    } catch (const Exception &e) {
        ADD_FAILURE() << name.toStdString() << ": " << e.Message();
        return QImage();
    }
}

TEST(BmpSuite, GoodFilesLoadAtTheirSize)
{
    const std::map<QString, QSize> unusual = {
        {"g/pal8nonsquare.bmp", {127, 32}},
        {"g/pal8w124.bmp", {124, 61}},
        {"g/pal8w125.bmp", {125, 62}},
        {"g/pal8w126.bmp", {126, 63}},
    };
    const std::vector<QString> good = SuiteFiles({"g"});
    ASSERT_FALSE(good.empty());
    for (const QString &name : good) {
        const auto size = unusual.find(name);
        EXPECT_EQ(LoadSuite(name).size(), size == unusual.end() ? QSize(127, 64) : size->second)
            << name.toStdString();
    }
}

TEST(BmpSuite, SpotColours)
{
    // As an independent decoder reads them, and as the suite's page shows
    // them.
    struct Spot {
        const char *file;
        int x, y;
        QRgb color;
    };
    const Spot spots[] = {
        {"g/rgb24.bmp", 0, 0, 0xffff0000},   {"g/rgb24.bmp", 126, 0, 0xff9f9fbd},
        {"g/rgb24.bmp", 0, 63, 0xff000000},  {"g/rgb24.bmp", 63, 32, 0xffffffff},
        {"g/rgb24.bmp", 10, 10, 0xffd75252}, {"g/pal8.bmp", 126, 0, 0xff99aacc},
        {"g/pal8.bmp", 10, 10, 0xffff5566},  {"g/pal4.bmp", 126, 0, 0xffff80ff},
        {"g/pal1.bmp", 0, 0, 0xffffffff},    {"g/pal1.bmp", 0, 63, 0xff000000},
        {"g/pal1bg.bmp", 0, 0, 0xff40ff40},  {"g/pal1bg.bmp", 0, 63, 0xff4040ff},
        // One colour in the table: every pixel has it.
        {"q/pal1p1.bmp", 0, 0, 0xff4040ff},  {"q/pal1p1.bmp", 126, 63, 0xff4040ff},
        // Pixels that run-length codes skip, inside the logo, or leave out at
        // the top, have colour 0 (purple), one of the pictures the page allows.
        {"q/pal4rletrns.bmp", 27, 21, 0xff8000ff}, {"q/pal8rletrns.bmp", 27, 21, 0xff8000ff},
        {"q/pal4rlecut.bmp", 0, 0, 0xff8000ff},    {"q/pal8rlecut.bmp", 0, 0, 0xff8000ff},
        {"q/pal8rletrns.bmp", 0, 63, 0xff000000},
        // No blue mask: no blue.
        {"b/rgb16-880.bmp", 0, 0, 0xffff0000}, {"b/rgb16-880.bmp", 126, 0, 0xff9f9f00},
    };
    for (const Spot &spot : spots)
        EXPECT_EQ(LoadSuite(spot.file).pixel(spot.x, spot.y), spot.color)
            << spot.file << " " << spot.x << "," << spot.y;
}

TEST(BmpSuite, VariantsOfOnePictureDecodeAlike)
{
    // Files that the suite's page shows as one picture.
    const std::vector<QStringList> groups = {
        {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp",
         "g/pal8v4.bmp", "g/pal8v5.bmp", "q/pal8offs.bmp", "q/pal8os2-hs.bmp", "q/pal8os2-sz.bmp",
         "q/pal8os2sp.bmp", "q/pal8os2v2.bmp", "q/pal8os2v2-40sz.bmp", "q/pal8os2v2-sz.bmp"},
        {"g/rgb24.bmp", "g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp",
         "q/rgb24largepal.bmp", "q/rgb24lprof.bmp", "q/rgb32-xbgr.bmp", "q/rgb32fakealpha.bmp",
         "q/rgb32h52.bmp"},
        {"g/pal1.bmp", "g/pal1wb.bmp"},
        {"g/pal4.bmp", "g/pal4rle.bmp"},
        {"g/rgb16.bmp", "g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp"},
        {"g/rgb16-565.bmp", "g/rgb16-565pal.bmp"},
        {"q/rgba32-1.bmp", "q/rgba32-2.bmp", "q/rgba32h56.bmp"},
    };
    for (const QStringList &group : groups) {
        const QImage reference = LoadSuite(group.first()).convertToFormat(QImage::Format_ARGB32);
        for (const QString &name : group)
            EXPECT_EQ(LoadSuite(name).convertToFormat(QImage::Format_ARGB32), reference)
                << name.toStdString();
    }
}

// The suite draws every picture from one ideal image, which g/rgb24.bmp holds
// at 8 bits a channel, and stores each channel in as many bits as its mask
// has, some of them dithered. A picture with masks must show that image as
// closely as its masks allow: within one step of its width, and exactly
// where a channel is 0 or 255 (readers that shift bits instead of scaling
// them show 255 as 248 at 5 bits, which the page calls wrong). Files with an
// alpha mask make the inside of their logo transparent: with one bit of
// alpha all of it, with more the top half, and the bottom half red of rising
// alpha.
TEST(BmpSuite, BitFieldFilesShowTheSuitePicture)
{
    struct BitFieldFile {
        const char *name;
        std::array<int, 4> bits; // red, green, blue, alpha
    };
    const BitFieldFile files[] = {
        {"g/rgb16.bmp", {5, 5, 5, 0}},          {"g/rgb16bfdef.bmp", {5, 5, 5, 0}},
        {"g/rgb16-565.bmp", {5, 6, 5, 0}},      {"g/rgb16-565pal.bmp", {5, 6, 5, 0}},
        {"q/rgb16faketrns.bmp", {5, 5, 5, 0}},  {"q/rgb16-231.bmp", {2, 3, 1, 0}},
        {"q/rgb16-3103.bmp", {3, 10, 3, 0}},    {"q/rgba16-4444.bmp", {4, 4, 4, 4}},
        {"q/rgba16-5551.bmp", {5, 5, 5, 1}},    {"q/rgba16-1924.bmp", {1, 9, 2, 4}},
        {"g/rgb32bf.bmp", {8, 8, 8, 0}},        {"q/rgb32-111110.bmp", {11, 11, 10, 0}},
        {"q/rgb32-7187.bmp", {7, 18, 7, 0}},    {"q/rgba32-1.bmp", {8, 8, 8, 8}},
        {"q/rgba32-1010102.bmp", {10, 10, 10, 2}}, {"q/rgba32-81284.bmp", {8, 12, 8, 4}},
        {"q/rgba32-61754.bmp", {6, 17, 5, 4}},
    };
    // The logo lies in this box; with alpha, only its black outline is opaque.
    const QRect logo(25, 19, 78, 26);
    const QImage ideal = LoadSuite("g/rgb24.bmp");
    ASSERT_EQ(ideal.size(), QSize(127, 64));
    for (const BitFieldFile &file : files) {
        SCOPED_TRACE(file.name);
        const QImage image = LoadSuite(file.name);
        ASSERT_EQ(image.size(), ideal.size());
        const bool alpha = file.bits[3] != 0;
        EXPECT_EQ(image.hasAlphaChannel(), alpha);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (alpha && logo.contains(x, y))
                    continue;
                const QRgb want = ideal.pixel(x, y);
                const QRgb got = image.pixel(x, y);
                bool close = qAlpha(got) == 255;
                const int wanted[3] = {qRed(want), qGreen(want), qBlue(want)};
                const int decoded[3] = {qRed(got), qGreen(got), qBlue(got)};
                for (int c = 0; c < 3; ++c) {
                    const int step = 255 / ((1 << file.bits[c]) - 1);
                    const bool extreme = wanted[c] == 0 || wanted[c] == 255;
                    close = close && (extreme ? decoded[c] == wanted[c]
                                              : std::abs(decoded[c] - wanted[c]) <= step + 1);
                }
                if (!close && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << ": 0x" << got
                                  << " for 0x" << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        if (alpha) {
            EXPECT_EQ(qAlpha(image.pixel(27, 21)), 0);
            const QRgb bottom = image.pixel(27, 41);
            if (file.bits[3] == 1) {
                EXPECT_EQ(qAlpha(bottom), 0);
            } else {
                EXPECT_GT(qAlpha(bottom), 0);
                EXPECT_EQ(qRgb(qRed(bottom), qGreen(bottom), qBlue(bottom)), qRgb(255, 0, 0));
            }
        }
    }
}

} // namespace
