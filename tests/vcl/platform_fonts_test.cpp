// The platform's font names that window descriptions use are drawn with
// their nearest free face (this machine has Liberation Sans; left alone,
// fontconfig would pick its default sans face instead).
#include "vcl/application.h"
#include "vcl/graphics.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(PlatformFonts, DialogFacesAreDrawnWithTheirNearestFreeFace)
{
    TApplication app;
    app.Initialize();
    for (const char *name : {"MS Sans Serif", "MS Shell Dlg"}) {
        SCOPED_TRACE(name);
        TFont font;
        font.Name = name;
        EXPECT_EQ(QFontInfo(FontToQFont(font)).family().toStdString(), "Liberation Sans");
    }
    EXPECT_EQ(QFontInfo(FontToQFont(TFont{})).family().toStdString(), "Liberation Sans")
        << "the default font of every control";
}

} // namespace
