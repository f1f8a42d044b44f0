// Reading BMP files: opening errors, the header checks and their messages,
// the variants that load, and the public BMP suite (good, questionable and
// bad files).
#include "vcl/bitmap_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

// Names the suite's files in test output.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace {

const String kReadError = "Stream read error";
const String kNotValid = "Bitmap image is not valid";

void Put16(QByteArray &out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>(value >> 8 & 0xff));
}

void Put32(QByteArray &out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

void Patch16(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xff);
}

void Patch32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    Patch16(bytes, at, value & 0xffff);
    Patch16(bytes, at + 2, value >> 16);
}

QByteArray Bgr(QRgb color)
{
    QByteArray out;
    out.append(static_cast<char>(qBlue(color)));
    out.append(static_cast<char>(qGreen(color)));
    out.append(static_cast<char>(qRed(color)));
    return out;
}

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kSlate = 0xff0a141e;

// 2 x 2, 24 bits, rows bottom first: blue white / red green, each row padded
// to 4 bytes.
QByteArray TwoByTwoRows()
{
    return Bgr(kBlue) + Bgr(kWhite) + QByteArray(2, '\0') + Bgr(kRed) + Bgr(kGreen) +
           QByteArray(2, '\0');
}

// A BMP file built field by field; the defaults make a valid 2 x 2 picture
// of 24 bits (red green on top, blue white below).
struct Picture {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint32_t planes = 1;
    std::uint32_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    QList<QRgb> palette;                // 3-byte entries after a 12-byte header
    QList<std::uint32_t> masks;         // right after the 40 fixed header bytes
    std::optional<std::uint32_t> pixelOffset; // default: right after the palette
    QByteArray pixels = TwoByTwoRows();

    QByteArray Encode() const
    {
        QByteArray info;
        Put32(info, headerSize);
        if (headerSize == 12) {
            Put16(info, static_cast<std::uint32_t>(width));
            Put16(info, static_cast<std::uint32_t>(height));
            Put16(info, planes);
            Put16(info, bitCount);
        } else {
            Put32(info, static_cast<std::uint32_t>(width));
            Put32(info, static_cast<std::uint32_t>(height));
            Put16(info, planes);
            Put16(info, bitCount);
            Put32(info, compression);
            Put32(info, static_cast<std::uint32_t>(pixels.size()));
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, colorsUsed);
            Put32(info, 0);
        }
        for (std::uint32_t mask : masks)
            Put32(info, mask);
        if (info.size() < qsizetype{headerSize})
            info.append(QByteArray(headerSize - info.size(), '\0'));
        for (QRgb color : palette)
            info.append(Bgr(color) + (headerSize == 12 ? QByteArray() : QByteArray(1, '\0')));

        const auto tablesEnd = static_cast<std::uint32_t>(14 + info.size());
        const std::uint32_t offset = pixelOffset.value_or(tablesEnd);
        QByteArray out("BM");
        Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
        Put32(out, 0);
        Put32(out, offset);
        out += info;
        if (offset > tablesEnd)
            out.append(QByteArray(offset - tablesEnd, '\0'));
        return out + pixels;
    }
};

Picture EightBit(QByteArray pixels)
{
    Picture picture;
    picture.bitCount = 8;
    picture.palette = {kSlate, kRed, kGreen, kBlue};
    picture.colorsUsed = 4;
    picture.pixels = std::move(pixels);
    return picture;
}

enum class Outcome { Loads, StreamReadError, NotValid };

std::ostream &operator<<(std::ostream &out, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Loads:
        return out << "loads";
    case Outcome::StreamReadError:
        return out << "EReadError";
    case Outcome::NotValid:
        return out << "EInvalidGraphic";
    }
    return out;
}

// Loads `path`; any exception other than the two bitmap errors with their
// exact messages fails the test.
Outcome Load(const QString &path, QImage *image = nullptr)
{
    try {
        QImage loaded = ReadBitmapFile(path.toStdString());
        if (image)
            *image = std::move(loaded);
        return Outcome::Loads;
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), kReadError);
        return Outcome::StreamReadError;
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), kNotValid);
        return Outcome::NotValid;
    }
}

// Every pixel of an indexed picture names an entry of its colour table.
void ExpectColorTableCoversPixels(const QImage &image)
{
    if (image.depth() > 8)
        return;
    EXPECT_EQ(image.colorCount(), qsizetype{1} << image.depth());
}

class BitmapFileTest : public testing::Test {
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    QImage LoadBytes(const QByteArray &bytes)
    {
        QImage image;
        EXPECT_EQ(Load(Write("picture.bmp", bytes), &image), Outcome::Loads);
        return image;
    }

    QTemporaryDir dir_;
};

void ExpectTwoByTwo(const QImage &image)
{
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(1, 0), kGreen);
    EXPECT_EQ(image.pixel(0, 1), kBlue);
    EXPECT_EQ(image.pixel(1, 1), kWhite);
}

TEST_F(BitmapFileTest, MissingFileFolderOrPipeCannotBeOpened)
{
    // Opening a pipe for reading would wait for a writer.
    const QString pipe = dir_.filePath("pipe.bmp");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The path is part of the message as it is, never as a format.
    for (const QString &path : {dir_.filePath("missing %s %d.bmp"), dir_.path(), pipe}) {
        const String name = path.toStdString();
        try {
            ReadBitmapFile(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + name);
        }
    }
}

// Run by a user that the file's mode keeps out: root reads anything, so as
// root a forked child drops to nobody first.
TEST_F(BitmapFileTest, UnreadableFileCannotBeOpened)
{
    const QString path = Write("locked.bmp", Picture().Encode());
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    const String name = path.toStdString();
    const auto opensWithError = [&name] {
        try {
            ReadBitmapFile(name);
        } catch (const EFOpenError &e) {
            return e.Message() == "Cannot open file " + name;
        } catch (...) {
        }
        return false;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(opensWithError());
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(opensWithError() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(BitmapFileTest, EmptyFileGivesEmptyPicture)
{
    QImage image(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(Load(Write("empty.bmp", {}), &image), Outcome::Loads);
    EXPECT_TRUE(image.isNull());
}

struct Defect {
    const char *name;
    QByteArray bytes;
    Outcome outcome;
};

Picture With(auto change)
{
    Picture picture;
    change(picture);
    return picture;
}

QByteArray Patched(QByteArray bytes, qsizetype at, std::uint32_t value, int size = 4)
{
    if (size == 2)
        Patch16(bytes, at, value);
    else
        Patch32(bytes, at, value);
    return bytes;
}

std::vector<Defect> Defects()
{
    const QByteArray good = Picture().Encode();
    Picture rlePicture = EightBit(QByteArray::fromHex("02010000" "0202" "0001"));
    rlePicture.compression = 1;
    const QByteArray rle = rlePicture.Encode();
    std::vector<Defect> defects = {
        {"one byte", "B", Outcome::StreamReadError},
        {"13 bytes", good.left(13), Outcome::StreamReadError},
        {"file header only", good.left(14), Outcome::StreamReadError},
        {"info header cut", good.left(40), Outcome::StreamReadError},
        {"signature MB", "MB" + good.mid(2), Outcome::NotValid},
        {"signature bm", "bm" + good.mid(2), Outcome::NotValid},
        {"text file", QByteArray("just some words, not a picture at all"), Outcome::NotValid},
        {"planes 0", Patched(good, 26, 0, 2), Outcome::NotValid},
        {"planes 2", Patched(good, 26, 2, 2), Outcome::NotValid},
        {"12-byte header, planes 2",
         With([](Picture &p) {
             p.headerSize = 12;
             p.planes = 2;
         }).Encode(),
         Outcome::NotValid},
        {"bit count 0", Patched(good, 28, 0, 2), Outcome::NotValid},
        {"bit count 2", Patched(good, 28, 2, 2), Outcome::NotValid},
        {"bit count 64", Patched(good, 28, 64, 2), Outcome::NotValid},
        {"12-byte header, 32 bits",
         With([](Picture &p) {
             p.headerSize = 12;
             p.bitCount = 32;
         }).Encode(),
         Outcome::NotValid},
        {"RLE8 on 24 bits", Patched(good, 30, 1), Outcome::NotValid},
        {"RLE4 on 8 bits", Patched(rle, 30, 2), Outcome::NotValid},
        {"bit fields on 24 bits", Patched(good, 30, 3), Outcome::NotValid},
        {"JPEG compression", Patched(good, 30, 4), Outcome::NotValid},
        {"width 0", Patched(good, 18, 0), Outcome::NotValid},
        {"width -2", Patched(good, 18, static_cast<std::uint32_t>(-2)), Outcome::NotValid},
        {"height 0", Patched(good, 22, 0), Outcome::NotValid},
        {"height -2^31", Patched(good, 22, 0x80000000u), Outcome::NotValid},
        {"100000 x 100000", Patched(Patched(good, 18, 100000), 22, 100000), Outcome::NotValid},
        {"4097 x 4096", Patched(Patched(good, 18, 4097), 22, 4096), Outcome::NotValid},
        {"header size 0", Patched(good, 14, 0), Outcome::NotValid},
        {"header size 16", Patched(good, 14, 16), Outcome::NotValid},
        {"header size 39", Patched(good, 14, 39), Outcome::NotValid},
        {"header size past the pixel offset", Patched(good, 14, 1000), Outcome::NotValid},
        {"file cut inside a long header",
         With([](Picture &p) { p.headerSize = 124; }).Encode().left(100), Outcome::StreamReadError},
        {"pixel offset inside the headers", Patched(good, 10, 20), Outcome::NotValid},
        {"pixel offset past the end", Patched(good, 10, 5000), Outcome::StreamReadError},
        {"pixel data one byte short", good.chopped(1), Outcome::StreamReadError},
        {"no pixel data", good.left(54), Outcome::StreamReadError},
        {"palette cut", EightBit("").Encode().left(60), Outcome::StreamReadError},
        {"no room for a palette",
         With([](Picture &p) {
             p.bitCount = 8;
             p.pixelOffset = 54;
         }).Encode(),
         Outcome::NotValid},
        {"257 colours on 8 bits",
         With([](Picture &p) {
             p.bitCount = 8;
             p.colorsUsed = 257;
         }).Encode(),
         Outcome::NotValid},
        {"3 colours on 1 bit",
         With([](Picture &p) {
             p.bitCount = 1;
             p.colorsUsed = 3;
             p.palette = {kRed, kGreen, kBlue};
         }).Encode(),
         Outcome::NotValid},
        {"run-length data top row first", Patched(rle, 22, static_cast<std::uint32_t>(-2)),
         Outcome::NotValid},
        {"run-length data missing", rle.chopped(rlePicture.pixels.size()),
         Outcome::StreamReadError},
        {"bit field masks cut",
         With([](Picture &p) {
             p.bitCount = 32;
             p.compression = 3;
         }).Encode().left(60),
         Outcome::StreamReadError},
        {"bit field mask of all ones",
         With([](Picture &p) {
             p.bitCount = 32;
             p.compression = 3;
             p.masks = {0xffffffffu, 0xff00, 0xff};
             p.pixels = QByteArray(16, '\x7f');
         }).Encode(),
         Outcome::NotValid},
    };
    return defects;
}

TEST_F(BitmapFileTest, DefectsAreRefusedWithTheirMessage)
{
    for (const Defect &defect : Defects())
        EXPECT_EQ(Load(Write("defect.bmp", defect.bytes)), defect.outcome) << defect.name;
}

TEST_F(BitmapFileTest, LargestPictureLoads)
{
    Picture picture;
    picture.width = 4096;
    picture.height = 4096;
    picture.bitCount = 1;
    picture.palette = {kBlack, kWhite};
    picture.pixels = QByteArray(4096 / 8 * 4096, '\xff');
    const QImage image = LoadBytes(picture.Encode());
    EXPECT_EQ(image.size(), QSize(4096, 4096));
    EXPECT_EQ(image.pixel(4095, 4095), kWhite);
}

TEST_F(BitmapFileTest, RowOrderAndHeaderKinds)
{
    ExpectTwoByTwo(LoadBytes(Picture().Encode()));

    Picture topDown;
    topDown.height = -2;
    topDown.pixels = TwoByTwoRows().mid(8) + TwoByTwoRows().left(8);
    ExpectTwoByTwo(LoadBytes(topDown.Encode()));

    // Any Windows info header of 40 bytes or more; the fields past the 40th
    // byte do not matter without bit fields.
    for (std::uint32_t size : {40u, 52u, 56u, 64u, 108u, 124u, 200u}) {
        SCOPED_TRACE(size);
        Picture picture;
        picture.headerSize = size;
        ExpectTwoByTwo(LoadBytes(picture.Encode()));
    }

    Picture os2;
    os2.headerSize = 12;
    ExpectTwoByTwo(LoadBytes(os2.Encode()));

    Picture gap;
    gap.pixelOffset = 54 + 10;
    ExpectTwoByTwo(LoadBytes(gap.Encode() + "trailing bytes"));
}

TEST_F(BitmapFileTest, BitFieldMasksInAnyInfoHeader)
{
    // Blue in the low byte, red in the third: the reverse of plain 32 bits.
    const QByteArray pixel = QByteArray::fromHex("302010cc" "ff000080");
    for (std::uint32_t size : {40u, 52u, 56u, 108u, 124u}) {
        SCOPED_TRACE(size);
        Picture picture;
        picture.headerSize = size;
        picture.width = 2;
        picture.height = 1;
        picture.bitCount = 32;
        picture.compression = 3;
        picture.masks = {0x000000ff, 0x0000ff00, 0x00ff0000};
        picture.pixels = pixel;
        QImage image = LoadBytes(picture.Encode());
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 0), 0xff302010u);
        EXPECT_EQ(image.pixel(1, 0), 0xffff0000u);

        if (size < 56)
            continue;
        picture.masks.append(0xff000000);
        image = LoadBytes(picture.Encode());
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(0, 0), 0xcc302010u);
        EXPECT_EQ(image.pixel(1, 0), 0x80ff0000u);
    }

    Picture sixteen;
    sixteen.width = 2;
    sixteen.height = 1;
    sixteen.bitCount = 16;
    sixteen.compression = 3;
    sixteen.masks = {0xf800, 0x07e0, 0x001f};
    sixteen.pixels = QByteArray::fromHex("00f8e007");
    // Five and six bits widen to eight: full red and green may end up a
    // little short of 255.
    const QImage image = LoadBytes(sixteen.Encode());
    const QRgb red = image.pixel(0, 0);
    const QRgb green = image.pixel(1, 0);
    EXPECT_GE(qRed(red), 248);
    EXPECT_EQ(qGreen(red) + qBlue(red), 0);
    EXPECT_GE(qGreen(green), 248);
    EXPECT_EQ(qRed(green) + qBlue(green), 0);
}

TEST_F(BitmapFileTest, EveryColourTableEntryIsDefined)
{
    // A 12-byte header with three entries where 256 could be: index 7 has no
    // entry in the file.
    Picture os2;
    os2.headerSize = 12;
    os2.bitCount = 8;
    os2.palette = {kSlate, kRed, kGreen};
    os2.pixels = QByteArray::fromHex("01020000" "07000000");
    QImage image = LoadBytes(os2.Encode());
    ASSERT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.color(1), kRed);
    for (int i = 3; i < 256; ++i)
        EXPECT_EQ(image.color(i), kBlack) << i;
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(1, 0), kSlate);
    EXPECT_EQ(image.pixel(0, 1), kRed);
    EXPECT_EQ(image.pixel(1, 1), kGreen);

    // One colour on one bit: pixels of value 1 name no entry of the file.
    Picture mono;
    mono.width = 8;
    mono.height = 1;
    mono.bitCount = 1;
    mono.colorsUsed = 1;
    mono.palette = {kSlate};
    mono.pixels = QByteArray::fromHex("a0000000");
    image = LoadBytes(mono.Encode());
    ASSERT_EQ(image.colorCount(), 2);
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(1, 0), kSlate);
    EXPECT_EQ(image.pixel(2, 0), kBlack);
}

TEST_F(BitmapFileTest, PixelsThatRunLengthCodesSkipGetColourZero)
{
    // 4 x 2, bottom row first: two of colour 1, a delta of one right and one
    // up, one of colour 2, end of picture. Five pixels are never written.
    Picture rle8 = EightBit(QByteArray::fromHex("0201" "00020101" "0102" "0001"));
    rle8.width = 4;
    rle8.compression = 1;
    // The same in 4 bits, plus the end of the stream missing.
    Picture rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.pixels = QByteArray::fromHex("0211" "00020101" "0120");
    for (const Picture &picture : {rle8, rle4}) {
        const QImage image = LoadBytes(picture.Encode());
        ASSERT_EQ(image.size(), QSize(4, 2));
        const QRgb expected[2][4] = {{kSlate, kSlate, kSlate, kGreen},
                                     {kRed, kRed, kSlate, kSlate}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, y), expected[y][x]) << picture.bitCount << " " << x << "," << y;
    }
}

// The public BMP suite.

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

// The suite's files that are refused, and how; every other file loads.
const std::map<QString, Outcome> kRefused = {
    {"b/badbitcount.bmp", Outcome::NotValid},
    {"b/badpalettesize.bmp", Outcome::NotValid},
    {"b/badplanes.bmp", Outcome::NotValid},
    {"b/badwidth.bmp", Outcome::NotValid},
    {"b/reallybig.bmp", Outcome::NotValid},
    {"b/rletopdown.bmp", Outcome::NotValid},
    {"b/shortfile.bmp", Outcome::StreamReadError},
    {"q/pal1huffmsb.bmp", Outcome::NotValid},
    {"q/pal2.bmp", Outcome::NotValid},
    {"q/pal2color.bmp", Outcome::NotValid},
    {"q/pal8os2v2-16.bmp", Outcome::NotValid},
    {"q/pal8oversizepal.bmp", Outcome::NotValid},
    {"q/rgb24jpeg.bmp", Outcome::NotValid},
    {"q/rgb24png.bmp", Outcome::NotValid},
    {"q/rgb24rle24.bmp", Outcome::NotValid},
    {"q/rgba32abf.bmp", Outcome::NotValid},
    {"q/rgba64.bmp", Outcome::NotValid},
};

class SuiteFile : public testing::TestWithParam<QString> {};

TEST_P(SuiteFile, LoadsOrIsRefusedWithABitmapMessage)
{
    const auto refused = kRefused.find(GetParam());
    const Outcome expected = refused == kRefused.end() ? Outcome::Loads : refused->second;
    QImage image;
    ASSERT_EQ(Load(SuitePath(GetParam()), &image), expected);
    if (expected != Outcome::Loads)
        return;
    EXPECT_FALSE(image.isNull());
    ExpectColorTableCoversPixels(image);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, SuiteFile, testing::ValuesIn(SuiteFiles({"g", "q", "b"})),
                         TestName);

QImage LoadSuite(const QString &name)
{
    QImage image;
    EXPECT_EQ(Load(SuitePath(name), &image), Outcome::Loads) << name.toStdString();
    return image;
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
    // As an independent decoder reads them.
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
    };
    for (const Spot &spot : spots)
        EXPECT_EQ(LoadSuite(spot.file).pixel(spot.x, spot.y), spot.color)
            << spot.file << " " << spot.x << "," << spot.y;
}

TEST(BmpSuite, VariantsOfOnePictureDecodeAlike)
{
    const std::vector<QStringList> groups = {
        {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp",
         "g/pal8v4.bmp", "g/pal8v5.bmp", "q/pal8offs.bmp", "q/pal8os2-hs.bmp", "q/pal8os2-sz.bmp",
         "q/pal8os2sp.bmp", "q/pal8os2v2.bmp", "q/pal8os2v2-40sz.bmp", "q/pal8os2v2-sz.bmp"},
        {"g/rgb24.bmp", "g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bfdef.bmp", "q/rgb24largepal.bmp",
         "q/rgb24lprof.bmp", "q/rgb32-xbgr.bmp", "q/rgb32fakealpha.bmp", "q/rgb32h52.bmp"},
        {"g/pal1.bmp", "g/pal1wb.bmp"},
        {"g/rgb16.bmp", "g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp"},
        {"g/rgb16-565.bmp", "g/rgb16-565pal.bmp"},
    };
    for (const QStringList &group : groups) {
        const QImage reference = LoadSuite(group.first()).convertToFormat(QImage::Format_RGB32);
        for (const QString &name : group)
            EXPECT_EQ(LoadSuite(name).convertToFormat(QImage::Format_RGB32), reference)
                << name.toStdString();
    }
}

} // namespace
