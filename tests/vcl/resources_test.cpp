// Resources carried in the program: read by the name the program gave them,
// the icon it hands to the application, and what is missing or unreadable.
#include "vcl/application.h"
#include "vcl/resources.h"

#include "expect_error.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(Resources, AreReadByTheNameTheProgramGaveThem)
{
    QFile file(BMPSUITE_DIR "/g/rgb24.bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(ReadResource("test/rgb24.bmp"), std::string(bytes.constData(), std::size_t(bytes.size())));
}

TEST(Resources, MissingOneIsAnOpenErrorWithItsName)
{
    EXPECT_EQ(MessageOf<EFOpenError>([] { ReadResource("test/none.bmp"); }), "Cannot open file test/none.bmp");
    EXPECT_EQ(MessageOf<EFOpenError>([] { ReadResource("rgb24.bmp"); }), "Cannot open file rgb24.bmp")
        << "names are full paths from the root";
}

TEST(ApplicationIcon, IsThePngResourceTheProgramNames)
{
    TApplication app;
    app.Initialize();
    app.SetIcon("test/roomplan.png");
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST(ApplicationIcon, MissingOrNotPngIsAnOpenError)
{
    TApplication app;
    app.Initialize();
    EXPECT_EQ(MessageOf<EFOpenError>([&] { app.SetIcon("test/none.png"); }), "Cannot open file test/none.png");
    EXPECT_EQ(MessageOf<EFOpenError>([&] { app.SetIcon("test/rgb24.bmp"); }), "Cannot open file test/rgb24.bmp");
}

// The theme's icons are rendered from the scalable drawing at build time;
// the window icon is a picture of its own. Desktops show both for the same
// program, so they must be one picture.
TEST(ApplicationIcon, IsTheThemeIconOfItsSize)
{
    const QImage window = QImage(":/test/roomplan.png", "png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(window.size(), QSize(32, 32));
    const QImage theme =
        QImage(ICON_THEME_DIR "/32x32/roomplan.png", "png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(theme.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(theme.pixel(x, y), window.pixel(x, y)) << "at " << x << ", " << y;
}

TEST(ThemeIcons, AreRenderedInTheirFolderSizeAndOpaque)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QString(ICON_THEME_DIR "/%1x%1/roomplan.png").arg(size);
        const QImage icon = QImage(path, "png").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        bool opaque = true;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque = opaque && qAlpha(icon.pixel(x, y)) == 255;
        EXPECT_TRUE(opaque) << path.toStdString();
    }
}

} // namespace
