// Pictures loaded from bitmap files share what they decode: the markers made
// from one AddPc.bmp hold its pixels once, however large the file, while a
// file that changed is decoded afresh.
#include "painting/pictures_p.h"
#include "vcl/graphics.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void Put32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>(value >> shift & 0xff));
}

// A 24-bit bitmap of one colour, `width` by `height`.
QByteArray PlainBitmap(int width, int height, QRgb color)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<char>(qBlue(color));
        row[3 * x + 1] = static_cast<char>(qGreen(color));
        row[3 * x + 2] = static_cast<char>(qRed(color));
    }
    QByteArray file("BM");
    Put32(file, std::uint32_t(54 + rowBytes * height));
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, std::uint32_t(width));
    Put32(file, std::uint32_t(height));
    Put32(file, 1 | 24 << 16); // planes, bits per pixel
    for (int i = 0; i < 6; ++i)
        Put32(file, 0);
    for (int y = 0; y < height; ++y)
        file += row;
    return file;
}

class SharedPictures : public ::testing::Test {
protected:
    std::string Write(const QByteArray &bytes)
    {
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path_.toStdString();
    }

    QTemporaryDir folder_;
    QString path_ = folder_.filePath(QStringLiteral("AddPc.bmp"));
};

TEST_F(SharedPictures, PicturesFromOneFileShowOneDecodedImageWhateverItsSize)
{
    struct Size {
        int width;
        int height;
    };
    // 1024 by 1024 at 24 bits is a file of 3 MiB.
    for (const Size size : {Size{32, 32}, Size{1024, 1024}, Size{4096, 300}}) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        const std::string path = Write(PlainBitmap(size.width, size.height, qRgb(10, 20, 30)));
        TPicture first;
        TPicture second;
        first.LoadFromFile(path);
        second.LoadFromFile(path);
        ASSERT_EQ(PictureImage(first).size(), QSize(size.width, size.height));
        EXPECT_EQ(PictureImage(first).constBits(), PictureImage(second).constBits()) << "decoded twice";
    }
}

TEST_F(SharedPictures, AFileThatChangedIsDecodedAfresh)
{
    const std::string path = Write(PlainBitmap(1024, 1024, qRgb(200, 0, 0)));
    TPicture red;
    red.LoadFromFile(path);
    Write(PlainBitmap(1024, 1024, qRgb(0, 0, 200)));
    TPicture blue;
    blue.LoadFromFile(path);
    EXPECT_EQ(PictureImage(red).pixel(5, 5), qRgb(200, 0, 0));
    EXPECT_EQ(PictureImage(blue).pixel(5, 5), qRgb(0, 0, 200));
}

} // namespace
