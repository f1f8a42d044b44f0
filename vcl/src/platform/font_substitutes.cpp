#include "platform/font_substitutes_p.h"

#include <QFont>
#include <QString>

namespace {

// Liberation Sans has the metrics of Arial, which is close to the platform's
// dialog face; WenQuanYi Micro Hei draws the CJK characters that the others
// lack, as the platform's own fallback does on a CJK system.
const QStringList kDialogFaces{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                               QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};

const FontSubstitute kPlatformFonts[] = {
    // The default face of window descriptions.
    {"MS Sans Serif", kDialogFaces},
    // The platform's alias for the dialog face.
    {"MS Shell Dlg", kDialogFaces},
};

} // namespace

void InstallFontSubstitutes(std::span<const FontSubstitute> table)
{
    for (const FontSubstitute &font : table)
        QFont::insertSubstitutions(QString::fromLatin1(font.name), font.faces);
}

void InstallPlatformFontSubstitutes()
{
    InstallFontSubstitutes(kPlatformFonts);
}
