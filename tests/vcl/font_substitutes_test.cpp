// The platform's font names that window descriptions use stand for free
// faces, nearest first, and a face that the font database lacks is passed
// over for the next (left alone, fontconfig would pick its default sans
// face).
#include "test_font.h"

#include "painting/fonts_p.h"
#include "platform/font_substitutes_p.h"
#include "vcl/application.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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
    EXPECT_EQ(TFont{}.Name, kPlatformNames[0]) << "the default font of every control is one of them";
}

// Faces of the test's own, made for it, stand where the platform's names
// stand for the machine's faces: which face draws a name depends on them
// alone, whatever fonts this machine has. Each name is drawn with the
// nearest face there is, past one that no font database holds, and not
// with a farther one that is there too.
TEST(PlatformFonts, TheNearestFaceThereIsDrawsTheName)
{
    TApplication app;
    app.Initialize();
    const QString nearFace = QStringLiteral("Roomplan Test Near");
    const QString farFace = QStringLiteral("Roomplan Test Far");
    const QString missingFace = QStringLiteral("Roomplan Test Missing");
    for (const QString &face : {nearFace, farFace})
        ASSERT_NE(QFontDatabase::addApplicationFontFromData(BoxFont(face)), -1) << face.toStdString();
    ASSERT_FALSE(QFontDatabase::families().contains(missingFace, Qt::CaseInsensitive));

    const FontSubstitute table[] = {
        {"Roomplan Test Dialog", {missingFace, nearFace, farFace}},
        {"Roomplan Test Shell", {missingFace, farFace}},
    };
    InstallFontSubstitutes(table);

    const auto drawnWith = [](const char *name) {
        TFont font;
        font.Name = name;
        return QFontInfo(FontToQFont(font)).family().toStdString();
    };
    EXPECT_EQ(drawnWith("Roomplan Test Dialog"), nearFace.toStdString());
    EXPECT_EQ(drawnWith("Roomplan Test Shell"), farFace.toStdString());
}

} // namespace
