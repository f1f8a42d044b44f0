// Resources carried in the program: read by the name the program gave them,
// the icon it hands to the application, and what is missing or unreadable.
#include "vcl/application.h"
#include "vcl/resources.h"

#include "expect_error.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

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

} // namespace
