// The platform's font names that window descriptions use stand for free
// faces, nearest first, and a face this machine lacks is passed over for
// the next (left alone, fontconfig would pick its default sans face).
#include "vcl/application.h"
#include "vcl/graphics_p.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char *const kPlatformNames[] = {"MS Sans Serif", "MS Shell Dlg"};

TEST(PlatformFonts, EachNameStandsForTheDialogFacesNearestFirst)
{
    TApplication app;
    app.Initialize();
    // Qt keeps family names in lower case.
    for (const char *name : kPlatformNames)
        EXPECT_EQ(QFont::substitutes(QString::fromLatin1(name)).join(", ").toStdString(),
                  "liberation sans, arial, dejavu sans, wenquanyi micro hei")
            << name;
}

TEST(PlatformFonts, TheNearestFaceThisMachineHasDrawsTheName)
{
    TApplication app;
    app.Initialize();
    const QStringList installed = QFontDatabase::families();
    for (const char *name : kPlatformNames) {
        SCOPED_TRACE(name);
        const QStringList faces = QFont::substitutes(QString::fromLatin1(name));
        const auto nearest = std::find_if(faces.begin(), faces.end(), [&](const QString &face) {
            return installed.contains(face, Qt::CaseInsensitive);
        });
        if (nearest == faces.end())
            GTEST_SKIP() << "this machine has none of the faces";
        TFont font;
        font.Name = name;
        EXPECT_EQ(QFontInfo(FontToQFont(font)).family().toLower().toStdString(), nearest->toStdString());
    }
    EXPECT_EQ(TFont{}.Name, kPlatformNames[0]) << "the default font of every control is one of them";
}

} // namespace
