/*
 * Builds a QFont from a TFont's name, height and style bits.
 */
#include "painting/fonts_p.h"

#include <algorithm>

QFont FontToQFont(const TFont &font)
{
    QFont result(QString::fromStdString(font.Name));
    // Height -13 gives 13 pixels and 0 gives 1, since Qt rejects sizes below 1.
    result.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    result.setStrikeOut(font.Style & fsStrikeOut);
    return result;
}
