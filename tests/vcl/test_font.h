#pragma once
// Fonts that the tests make for themselves, so that what they draw with does
// not depend on the fonts that the machine has.

#include <QByteArray>
#include <QString>

// A TrueType font of the family `family`, regular: every printable ASCII
// character drawn as the same box. For QFontDatabase::addApplicationFontFromData.
QByteArray BoxFont(const QString &family);
