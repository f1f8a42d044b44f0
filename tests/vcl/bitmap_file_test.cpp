// Reading BMP files: opening errors, the header checks and their messages,
// and the toolkit's own decoding of the variants that load (the public BMP
// suite is in bitmap_suite_test.cpp).
#include "painting/bitmap_file_p.h"
#include "unprivileged.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Load compares these whole texts, so a changed wording fails the tests. In the cases below the
// first goes with data that ends too soon, the second with contents that contradict themselves or
// are not supported.
const String kReadError = "Stream read error";
const String kNotValid = "Bitmap image is not valid";

// Appends the low byte first, as BMP files store numbers, whatever the byte order of the machine:
// 0x0102 becomes 02 01. Bits above the sixteenth are dropped, so a negative size cast to unsigned
// keeps its low half.
void Put16(QByteArray &out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>(value >> 8 & 0xff));
}

// The low half goes first, so that the four bytes run from least to most significant: 0x12345678
// becomes 78 56 34 12.
void Put32(QByteArray &out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Overwrites two bytes in place and leaves the length as it is, so `at + 1` must already lie
// inside the bytes.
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

// Three bytes in the order BMP stores them, with the alpha dropped: kSlate, 0xff0a141e, becomes 1e
// 14 0a. It serves both for 24-bit pixels and for palette entries, to which Encode adds the fourth
// byte where one is due.
QByteArray Bgr(QRgb color)
{
    QByteArray out;
    out.append(static_cast<char>(qBlue(color)));
    out.append(static_cast<char>(qGreen(color)));
    out.append(static_cast<char>(qRed(color)));
    return out;
}

// The alpha is ff because QImage::pixel reports opaque pixels that way, which lets the tests
// compare colours directly. kSlate has a different value in each channel, so that swapped channels
// show.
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
    // Two pixels of three bytes and two of padding make 8 bytes a row, 16 in all.
    // RowOrderAndHeaderKinds relies on that when it swaps the rows at byte 8.
    return Bgr(kBlue) + Bgr(kWhite) + QByteArray(2, '\0') + Bgr(kRed) + Bgr(kGreen) +
           QByteArray(2, '\0');
}

// A BMP file built field by field; the defaults make a valid 2 x 2 picture
// of 24 bits (red green on top, blue white below).
struct Picture {
    // The fields are written as they stand and are not checked against each other, which is how a
    // test makes a file that contradicts itself. Compression and colorsUsed have no place in a
    // 12-byte header and are left out there.
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint32_t planes = 1;
    std::uint32_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    QList<QRgb> palette;                // 3-byte entries after a 12-byte header
    QList<std::uint32_t> masks;         // right after the 40 fixed header bytes
    // An offset smaller than the end of the tables removes nothing from the file; it merely makes
    // the header point into them.
    std::optional<std::uint32_t> pixelOffset; // default: right after the palette
    QByteArray pixels = TwoByTwoRows();

    // Builds the info header with its masks and palette first, because the file header that goes
    // in front holds an offset that depends on their size. For the default picture that is 14 + 40
    // = 54 bytes before the pixels, the layout on which the byte positions in Defects rest.
    QByteArray Encode() const
    {
        QByteArray info;
        Put32(info, headerSize);
        if (headerSize == 12) {
            // Width and height take two bytes here instead of four, so the fields after them sit
            // at other positions than in the longer headers.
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
        // The masks come before the padding, so their place follows from headerSize: three masks
        // after 40 bytes end at 52, outside a 40-byte header but inside one of 52 bytes or more. A
        // fourth, for alpha, needs 56.
        for (std::uint32_t mask : masks)
            Put32(info, mask);
        // Fills a longer header with zeros: 124 bytes without masks get 84 of them. Nothing is cut
        // when the masks already reach past headerSize.
        if (info.size() < qsizetype{headerSize})
            info.append(QByteArray(headerSize - info.size(), '\0'));
        // A palette entry is three bytes after a 12-byte header and four, the last of them zero,
        // after the others.
        for (QRgb color : palette)
            info.append(Bgr(color) + (headerSize == 12 ? QByteArray() : QByteArray(1, '\0')));

        // The 14 bytes are the file header, which is put in front of `info` below. Offsets in the
        // file count from its start.
        const auto tablesEnd = static_cast<std::uint32_t>(14 + info.size());
        const std::uint32_t offset = pixelOffset.value_or(tablesEnd);
        QByteArray out("BM");
        Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
        Put32(out, 0);
        Put32(out, offset);
        out += info;
        // A later pixel offset is made true by zeros in between; without them the pixels would not
        // be where the header says.
        if (offset > tablesEnd)
            out.append(QByteArray(offset - tablesEnd, '\0'));
        return out + pixels;
    }
};

// A 2 x 2 picture with four palette entries, whose indexes 0 to 3 are slate, red, green and blue.
// The pixels may be plain rows or a run-length stream; for a stream the caller must also set the
// compression.
Picture EightBit(QByteArray pixels)
{
    Picture picture;
    picture.bitCount = 8;
    picture.palette = {kSlate, kRed, kGreen, kBlue};
    picture.colorsUsed = 4;
    picture.pixels = std::move(pixels);
    return picture;
}

// What a load came to, as a value, so that tables of cases can name the expected result instead of
// catching exceptions themselves.
enum class Outcome { Loads, StreamReadError, NotValid };

// Lets GoogleTest print the name of an outcome in a failed comparison instead of its raw value.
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
    // The message is checked here, where the exception is caught, so callers need to compare just
    // the outcome. EXPECT and not ASSERT is used because the function must still return a value.
    try {
        QImage loaded = ReadBitmapFile(path.toStdString());
        // The caller's image is replaced only after the load has succeeded; on an error it keeps
        // what it held.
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

// Gives each test a temporary folder of its own, which goes with its files when the test ends.
class BitmapFileTest : public testing::Test {
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        // An existing file of the same name is truncated, so loops can reuse one name without
        // bytes of a longer predecessor staying behind. The file is closed, and thereby flushed,
        // when the function returns, before it is read.
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // For files that must load. A failure is recorded but does not stop the test; the image
    // returned is then null, so callers that go on to its pixels mostly check the size first.
    QImage LoadBytes(const QByteArray &bytes)
    {
        QImage image;
        EXPECT_EQ(Load(Write("picture.bmp", bytes), &image), Outcome::Loads);
        return image;
    }

    QTemporaryDir dir_;
};

// The picture that the default Picture describes, top row first. A wrong size ends just this
// function, and the calling test goes on.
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
            // An exception of another type leaves the loop and fails the test, so a folder or a
            // pipe must give the same kind of error as a missing file.
            ReadBitmapFile(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + name);
        }
    }
}

// Run by a user that the file's mode keeps out: root reads anything, so as
// root it runs as nobody.
TEST_F(BitmapFileTest, UnreadableFileCannotBeOpened)
{
    const QString path = Write("locked.bmp", Picture().Encode());
    // QTemporaryDir makes its folder accessible to its owner alone. Opening it to others leaves
    // the mode of the file itself as what keeps nobody out.
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    const String name = path.toStdString();
    // The body turns each result into text, and the comparison waits until the former user is
    // back. Run by an ordinary user the test holds as well, since mode 0 keeps out the owner too.
    const std::string outcome = RunUnprivileged([&name]() -> std::string {
        try {
            ReadBitmapFile(name);
            return "loaded";
        } catch (const EFOpenError &e) {
            return e.Message();
        } catch (...) {
            return "another error";
        }
    });
    EXPECT_EQ(outcome, "Cannot open file " + name);
}

TEST_F(BitmapFileTest, EmptyFileGivesEmptyPicture)
{
    // Starts as a picture of one pixel, so that a null image afterwards shows that the load
    // replaced it. No bytes at all is a picture; one byte is already a defect, as the first entry
    // of Defects says.
    QImage image(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(Load(Write("empty.bmp", {}), &image), Outcome::Loads);
    EXPECT_TRUE(image.isNull());
}

// One broken file and the error it must give; the name appears in the failure message.
struct Defect {
    const char *name;
    QByteArray bytes;
    Outcome outcome;
};

// Changes a default picture within an expression, so that an entry of the table can set several
// fields and still go on to Encode.
Picture With(auto change)
{
    Picture picture;
    change(picture);
    return picture;
}

// A 2 x 2 picture of 16 or 32 bits with these bit-field masks (and an alpha
// mask from a header of 56 bytes or more).
QByteArray BitFields(std::uint32_t bitCount, QList<std::uint32_t> masks,
                     std::uint32_t headerSize = 40)
{
    // The pixels fill the picture: 16 bytes for 32 bits and 8 for 16 bits, two rows of two pixels
    // without padding. So the masks are what such a file is refused for, not missing data.
    Picture picture;
    picture.headerSize = headerSize;
    picture.bitCount = bitCount;
    picture.compression = 3;
    picture.masks = std::move(masks);
    picture.pixels = QByteArray(bitCount / 2, '\x7f');
    return picture.Encode();
}

// Works on a copy, so one good file serves many entries. With an info header of 40 bytes or more
// the positions are 10 for the pixel offset, 14 header size, 18 width, 22 height, 26 planes, 28
// bit count and 30 compression. Planes and bit count need size 2: four bytes written at 26 would
// overwrite both.
QByteArray Patched(QByteArray bytes, qsizetype at, std::uint32_t value, int size = 4)
{
    if (size == 2)
        Patch16(bytes, at, value);
    else
        Patch32(bytes, at, value);
    return bytes;
}

// Broken files shared by the test that reads from disk and the one that reads from memory, so a
// new entry is checked both ways.
std::vector<Defect> Defects()
{
    const QByteArray good = Picture().Encode();
    // A run of two pixels of colour 1, the end of the line, a run of two of colour 2 and the end
    // of the picture: 8 bytes, which "run-length data missing" takes off again.
    Picture rlePicture = EightBit(QByteArray::fromHex("02010000" "0202" "0001"));
    rlePicture.compression = 1;
    const QByteArray rle = rlePicture.Encode();
    // The good file has 54 + 16 = 70 bytes, from which the lengths of the cut files follow. The
    // order of the checks matters as well: the text file is shorter than 54 bytes, yet must be
    // refused for its signature and not reported as cut short.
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
             // Set through the field and not patched, because the planes are not at byte 26 behind
             // a 12-byte header.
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
        {"colour table past the end",
         With([](Picture &p) {
             // The table would start at 14 + 124 = 138, but the file ends after 100 bytes.
             p.headerSize = 124;
             p.bitCount = 8;
             p.palette = {kRed};
             p.colorsUsed = 1;
         }).Encode().left(100),
         Outcome::StreamReadError},
        {"pixel offset inside the headers", Patched(good, 10, 20), Outcome::NotValid},
        {"pixel offset past the end", Patched(good, 10, 5000), Outcome::StreamReadError},
        {"pixel data one byte short", good.chopped(1), Outcome::StreamReadError},
        {"no pixel data", good.left(54), Outcome::StreamReadError},
        {"palette cut", EightBit("").Encode().left(60), Outcome::StreamReadError},
        {"no room for a palette",
         With([](Picture &p) {
             // The pixels start at 14 + 40 = 54, right behind the header, which leaves no byte for
             // the colour table that 8-bit pixels need.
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
             // One bit can choose between two colours. All three entries are in the file, so the
             // table is complete and its count is what is wrong.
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
             // Behind a 40-byte header the three masks take bytes 54 to 65; a file of 60 bytes
             // holds just half of them.
             p.bitCount = 32;
             p.compression = 3;
         }).Encode().left(60),
         Outcome::StreamReadError},
        // A mask must be one run of bits inside the pixel, apart from the
        // other masks.
        {"bit field mask of all ones beside the others", BitFields(32, {0xffffffffu, 0xff00, 0xff}),
         Outcome::NotValid},
        {"bit field mask with a gap", BitFields(32, {0xff00ff, 0xff00, 0}), Outcome::NotValid},
        {"bit field masks sharing a bit", BitFields(16, {0xf800, 0x0fe0, 0x1f}), Outcome::NotValid},
        {"alpha mask sharing a bit with red",
         BitFields(32, {0x00ff0000, 0xff00, 0xff, 0xff800000}, 56), Outcome::NotValid},
        {"bit field mask past 16 bits", BitFields(16, {0x1f0000, 0x07e0, 0x1f}), Outcome::NotValid},
        {"alpha mask past 16 bits", BitFields(16, {0x7c00, 0x03e0, 0x1f, 0x18000}, 124),
         Outcome::NotValid},
    };
    return defects;
}

TEST_F(BitmapFileTest, DefectsAreRefusedWithTheirMessage)
{
    for (const Defect &defect : Defects())
        EXPECT_EQ(Load(Write("defect.bmp", defect.bytes)), defect.outcome) << defect.name;
}

// What Qt says while a test runs, to be looked at afterwards.
class QtMessages {
public:
    // The handler is a plain function pointer and cannot carry an object, which is why Record and
    // the list of messages are static. While it is installed, messages are recorded and not passed
    // on.
    QtMessages() { previous_ = qInstallMessageHandler(&QtMessages::Record); }
    ~QtMessages()
    {
        // The earlier handler comes back before the list is emptied, so the next instance starts
        // with no messages.
        qInstallMessageHandler(previous_);
        Recorded().clear();
    }
    QtMessages(const QtMessages &) = delete;
    QtMessages &operator=(const QtMessages &) = delete;

    static std::vector<std::string> &Recorded()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        Recorded().push_back(message.toStdString());
    }

    QtMessageHandler previous_;
};

TEST_F(BitmapFileTest, BytesInMemoryAreRefusedAlikeAndSilently)
{
    // A buffer warns of a seek past its end, which a file cut short asks for.
    const QtMessages messages;
    for (const Defect &defect : Defects()) {
        SCOPED_TRACE(defect.name);
        QBuffer buffer;
        buffer.setData(defect.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // Stands unless an exception changes it, so a defect that loads is reported as "loads".
        // The texts of the errors are left to the test that reads from disk, through Load.
        Outcome outcome = Outcome::Loads;
        try {
            ReadBitmap(buffer);
        } catch (const EReadError &) {
            outcome = Outcome::StreamReadError;
        } catch (const EInvalidGraphic &) {
            outcome = Outcome::NotValid;
        }
        EXPECT_EQ(outcome, defect.outcome);
        EXPECT_EQ(QtMessages::Recorded(), std::vector<std::string>{});
        // Keeps a message caused by one defect from being counted against the next.
        QtMessages::Recorded().clear();
    }
}

TEST_F(BitmapFileTest, RunLengthPicturesAreBoundByTheBytesOfTheirRows)
{
    // Decoded rows take one byte a pixel, padded to four bytes each: a
    // narrow picture pads every row, up to 4 MiB in all.
    struct Case {
        std::int32_t width;
        std::int32_t height;
        Outcome outcome;
    };
    // The limit of 4 MiB, 4194304 bytes, holds for the padding and not for the pixels, as 4096 x
    // 4096 loads. At width 1 a row has three bytes of padding: 1398101 rows make 4194303 and load,
    // 1398102 make 4194306 and do not. At width 5 a row takes 8 bytes, three of them padding, and
    // some 3.3 million rows go far past the limit.
    const Case cases[] = {
        {4096, 4096, Outcome::Loads},
        {4, 4096 * 1024, Outcome::Loads},      // no padding, 2^24 pixels
        {1, 1398101, Outcome::Loads},          // three bytes a row, just under 4 MiB
        {1, 1398102, Outcome::NotValid},
        {2, 2097152, Outcome::Loads},          // two bytes a row, 4 MiB
        {2, 2097153, Outcome::NotValid},
        {1, 4096 * 4096, Outcome::NotValid},   // 64 MiB for 16 MiB of pixels
        {5, 4096 * 4096 / 5, Outcome::NotValid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // One pixel of colour 1 at the bottom left, then the end of picture.
        Picture picture = EightBit(QByteArray::fromHex("0101" "0001"));
        picture.compression = 1;
        picture.width = c.width;
        picture.height = c.height;
        QImage image;
        EXPECT_EQ(Load(Write("tall.bmp", picture.Encode()), &image), c.outcome);
        if (c.outcome == Outcome::Loads) {
            ASSERT_EQ(image.size(), QSize(c.width, c.height));
            // Rows are stored bottom first, so the first pixel of the stream belongs to the last
            // row of the image.
            EXPECT_EQ(image.pixel(0, c.height - 1), kRed);
        }
    }
}

TEST_F(BitmapFileTest, RunLengthStreamIsReadToItsEndPastCodesThatSetNoPixel)
{
    // 4 x 2: more zero-length deltas than the stream of so small a picture
    // could need for its pixels, then two of colour 1 at the bottom, two of
    // colour 2 above them.
    QByteArray stream;
    // Code 00 02 moves the position by the two bytes that follow, here by nothing. That makes 256
    // bytes before the first pixel, so a reader that bounded the stream by the size of the picture
    // would miss the runs behind them.
    for (int i = 0; i < 64; ++i)
        stream += QByteArray::fromHex("00020000");
    Picture rle8 = EightBit(stream + QByteArray::fromHex("0201" "0000" "0202" "0001"));
    rle8.width = 4;
    rle8.compression = 1;
    Picture rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = 2;
    // In four bits a run takes its colours from the two halves of the second byte in turn; 11 and
    // 22 have equal halves, so the picture is the same as in eight bits.
    rle4.pixels = stream + QByteArray::fromHex("0211" "0000" "0222" "0001");
    for (const Picture &picture : {rle8, rle4}) {
        SCOPED_TRACE(picture.bitCount);
        const QImage image = LoadBytes(picture.Encode());
        ASSERT_EQ(image.size(), QSize(4, 2));
        // Listed as the image has them, top row first, while the stream starts with the bottom
        // row.
        const QRgb expected[2][4] = {{kGreen, kGreen, kSlate, kSlate}, {kRed, kRed, kSlate, kSlate}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, y), expected[y][x]) << x << "," << y;
    }
}

TEST_F(BitmapFileTest, LargestPictureLoads)
{
    Picture picture;
    picture.width = 4096;
    picture.height = 4096;
    picture.bitCount = 1;
    picture.palette = {kBlack, kWhite};
    // A row of 4096 bits is 512 bytes and needs no padding. 4096 x 4096 is the most that loads;
    // the entry "4097 x 4096" in Defects is one column more and is refused.
    picture.pixels = QByteArray(4096 / 8 * 4096, '\xff');
    const QImage image = LoadBytes(picture.Encode());
    EXPECT_EQ(image.size(), QSize(4096, 4096));
    EXPECT_EQ(image.pixel(4095, 4095), kWhite);
}

TEST_F(BitmapFileTest, RowOrderAndHeaderKinds)
{
    ExpectTwoByTwo(LoadBytes(Picture().Encode()));

    Picture topDown;
    // A negative height means that the top row is stored first. The two rows of 8 bytes are
    // swapped to match, so the same picture must come out.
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
    // Here the pixels start at 14 + 12 = 26.
    os2.headerSize = 12;
    ExpectTwoByTwo(LoadBytes(os2.Encode()));

    Picture gap;
    // Ten bytes lie between the header and the pixels, and more follow after them; neither may
    // change the picture.
    gap.pixelOffset = 54 + 10;
    ExpectTwoByTwo(LoadBytes(gap.Encode() + "trailing bytes"));
}

TEST_F(BitmapFileTest, BitFieldMasksInAnyInfoHeader)
{
    // Blue in the low byte, red in the third: the reverse of plain 32 bits.
    const QByteArray pixel = QByteArray::fromHex("302010cc" "ff000080");
    // Three masks follow a 40-byte header but lie inside the longer ones, and both places must
    // give the same colours. The first pixel, 30 20 10 cc, has its red in 30, green in 20 and blue
    // in 10.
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
        // The fourth byte, cc or 80, belongs to no mask yet. From 56 bytes on the alpha mask is
        // there but zero, from the padding of Encode, and the picture stays opaque.
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 0), 0xff302010u);
        EXPECT_EQ(image.pixel(1, 0), 0xffff0000u);

        // Shorter headers have no room for a fourth mask, which takes bytes 52 to 55 of the
        // header.
        if (size < 56)
            continue;
        picture.masks.append(0xff000000);
        image = LoadBytes(picture.Encode());
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(0, 0), 0xcc302010u);
        EXPECT_EQ(image.pixel(1, 0), 0x80ff0000u);
    }

    // Five and six bits scale to the whole of 0..255.
    Picture sixteen;
    sixteen.width = 2;
    sixteen.height = 1;
    sixteen.bitCount = 16;
    sixteen.compression = 3;
    sixteen.masks = {0xf800, 0x07e0, 0x001f};
    // The two values are 0xf800 and 0x07e0, low byte first: the highest red, 31, and the highest
    // green, 63, must both become 255.
    sixteen.pixels = QByteArray::fromHex("00f8e007");
    const QImage image = LoadBytes(sixteen.Encode());
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(1, 0), kGreen);
}

// Pixels of one row, each `bitCount / 8` bytes, least significant first.
QByteArray PixelRow(int bitCount, const QList<std::uint32_t> &values)
{
    QByteArray row;
    for (std::uint32_t value : values) {
        if (bitCount == 16)
            Put16(row, value);
        else
            Put32(row, value);
    }
    // Rows end on a multiple of four bytes: three pixels of 16 bits take 6 and get 2 more.
    if (row.size() % 4 != 0)
        row.append(QByteArray(4 - row.size() % 4, '\0'));
    return row;
}

TEST_F(BitmapFileTest, MasksOfAnyWidthAndPlace)
{
    struct Case {
        const char *name;
        std::uint32_t bitCount;
        std::uint32_t compression;
        QList<std::uint32_t> masks; // alpha read from the 124-byte header used here
        QList<std::uint32_t> pixels;
        QList<QRgb> expected;
    };
    // Worked out for the cases below: of two bits, 1 gives 255 / 3 = 85, 0x55. Of eleven bits,
    // 1024 gives 127.56 and so 0x80, while 1023 gives 127.44 and so 0x7f. A mask of zero leaves
    // its channel at 0, or, for alpha, the picture opaque.
    const Case cases[] = {
        // A value of n bits v becomes round(v * 255 / (2^n - 1)).
        {"one bit each", 32, 3, {0x1, 0x2, 0x4, 0}, {0x7, 0x5, 0x0, 0xfffffff8},
         {kWhite, 0xffff00ff, kBlack, kBlack}},
        {"two bits of red", 16, 3, {0x3, 0, 0, 0}, {0, 1, 2, 3},
         {0xff000000, 0xff550000, 0xffaa0000, 0xffff0000}},
        {"eleven bits of green in the middle", 32, 3, {0, 0x001ffc00, 0, 0},
         {0x001ffc00, 1024u << 10, 1023u << 10, 1u << 10},
         {0xff00ff00, 0xff008000, 0xff007f00, kBlack}},
        {"all 32 bits red", 32, 3, {0xffffffff, 0, 0, 0},
         {0xffffffff, 0x80000000, 0x7fffffff, 0x00800000},
         {kRed, 0xff800000, 0xff7f0000, kBlack}},
        {"no masks at all", 32, 3, {0, 0, 0, 0}, {0xffffffff}, {kBlack}},
        {"four bits of alpha at the top", 16, 3, {0x0f00, 0x00f0, 0x000f, 0xf000},
         {0x8f00, 0x00f0, 0xf00f, 0x0000}, {0x88ff0000, 0x0000ff00, 0xff0000ff, 0x00000000}},
        // Without bit fields the header's masks are not read: 5-5-5 and
        // 8-8-8, the bits above unused.
        {"16 bits without bit fields", 16, 0, {0xf, 0xf0, 0xf00, 0xf000},
         {0xffff, 0x7c00, 0x8000 | 0x03e0, 0x001f}, {kWhite, kRed, kGreen, kBlue}},
        {"32 bits without bit fields", 32, 0, {0xff, 0xff00, 0xff0000, 0xff000000},
         {0x00123456, 0xff123456}, {0xff123456, 0xff123456}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        // At this size the four masks lie inside the header also in the cases without bit fields,
        // where they must have no effect.
        picture.headerSize = 124;
        picture.width = static_cast<std::int32_t>(c.pixels.size());
        picture.height = 1;
        picture.bitCount = c.bitCount;
        picture.compression = c.compression;
        picture.masks = c.masks;
        picture.pixels = PixelRow(static_cast<int>(c.bitCount), c.pixels);
        const QImage image = LoadBytes(picture.Encode());
        ASSERT_EQ(image.width(), c.pixels.size());
        // An alpha mask counts just with bit fields; the last two cases carry one and must still
        // come out opaque.
        const bool alpha = c.compression == 3 && c.masks[3] != 0;
        EXPECT_EQ(image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixel(x, 0), c.expected[x]) << std::hex << "pixel " << c.pixels[x];
    }
}

TEST_F(BitmapFileTest, EveryColourTableEntryIsDefined)
{
    // A 12-byte header with three entries where 256 could be: index 7 has no
    // entry in the file.
    Picture os2;
    os2.headerSize = 12;
    os2.bitCount = 8;
    os2.palette = {kSlate, kRed, kGreen};
    // The bottom row has the indexes 1 and 2, the top row 7 and 0, each followed by two bytes of
    // padding.
    os2.pixels = QByteArray::fromHex("01020000" "07000000");
    QImage image = LoadBytes(os2.Encode());
    // The table is filled up to 256 entries with black, so that a pixel can name an index the file
    // does not define, as index 7 does here.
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
    // The highest bit is the leftmost pixel: a0 is 10100000, so pixels 0 and 2 have the value 1
    // and the others 0.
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
    // The run 01 20 sets one pixel, from the upper half of its second byte. The data stops there
    // without an end code, and the picture must load all the same.
    rle4.pixels = QByteArray::fromHex("0211" "00020101" "0120");
    for (const Picture &picture : {rle8, rle4}) {
        const QImage image = LoadBytes(picture.Encode());
        ASSERT_EQ(image.size(), QSize(4, 2));
        // The first run ends at column 2 of the bottom row; the delta leads to column 3 of the top
        // row, where the single green pixel goes.
        const QRgb expected[2][4] = {{kSlate, kSlate, kSlate, kGreen},
                                     {kRed, kRed, kSlate, kSlate}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, y), expected[y][x]) << picture.bitCount << " " << x << "," << y;
    }
}

TEST_F(BitmapFileTest, RunLengthCodesThatLeaveThePicture)
{
    // 4 x 2 pictures; the values are the colour indexes of the bottom row,
    // then of the top row.
    struct Case {
        const char *name;
        std::uint32_t bitCount;
        const char *stream;
        std::array<int, 8> expected;
    };
    // In 00 05 01 02 03 01 02 00 five pixels stand as they are and a zero makes their count of
    // bytes even; the fifth falls past the edge and is dropped. In four bits 06 12 alternates 1
    // and 2 and is cut after four pixels, and 00 03 12 30 holds the pixels 1, 2 and 3.
    const Case cases[] = {
        {"a run past the right edge is cut there", 8, "0601" "0000" "0202" "0001",
         {1, 1, 1, 1, 2, 2, 0, 0}},
        {"codes past the right edge are dropped up to the end of line", 8,
         "0401" "0203" "0000" "0102" "0001", {1, 1, 1, 1, 2, 0, 0, 0}},
        {"pixels as they are, past the right edge", 8, "0005010203010200" "0000" "0102" "0001",
         {1, 2, 3, 1, 2, 0, 0, 0}},
        {"a delta right past the edge", 8, "00020500" "0201" "0000" "0102",
         {0, 0, 0, 0, 2, 0, 0, 0}},
        {"a delta past the top row ends the picture", 8, "0201" "00020005" "0202",
         {1, 1, 0, 0, 0, 0, 0, 0}},
        {"an end of line past the top row ends the picture", 8, "0401" "0000" "0402" "0000" "0403",
         {1, 1, 1, 1, 2, 2, 2, 2}},
        {"the stream ends inside pixels as they are", 8, "00040102", {1, 2, 0, 0, 0, 0, 0, 0}},
        {"the stream ends inside a delta", 8, "0201" "0002" "01", {1, 1, 0, 0, 0, 0, 0, 0}},
        {"four bits: a run past the right edge", 4, "0612" "0000" "0334", {1, 2, 1, 2, 3, 4, 3, 0}},
        {"four bits: an odd number of pixels as they are", 4, "00031230" "0140" "0001",
         {1, 2, 3, 4, 0, 0, 0, 0}},
    };
    // A fifth colour is needed because some streams use index 4; the count that EightBit set must
    // be raised with it below.
    const QList<QRgb> palette = {kSlate, kRed, kGreen, kBlue, kWhite};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = EightBit(QByteArray::fromHex(c.stream));
        picture.width = 4;
        picture.bitCount = c.bitCount;
        picture.compression = c.bitCount == 8 ? 1 : 2;
        picture.palette = palette;
        picture.colorsUsed = static_cast<std::uint32_t>(palette.size());
        const QImage image = LoadBytes(picture.Encode());
        ASSERT_EQ(image.size(), QSize(4, 2));
        for (int i = 0; i < 8; ++i) {
            const int x = i % 4;
            // The first four values belong to the bottom row, y = 1, and the rest to the top row:
            // value 5 is checked at x = 1, y = 0.
            const int y = 1 - i / 4;
            EXPECT_EQ(image.pixel(x, y), palette[c.expected[i]]) << x << "," << y;
        }
    }
}

} // namespace
