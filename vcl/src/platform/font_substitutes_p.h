#pragma once
// The platform's standard user-interface font names, which window
// descriptions name (every control's default font is one of them), mapped
// to the nearest free faces: a description drawn here looks as designed,
// whatever program it belongs to.

#include <QStringList>

#include <span>

// A font name and the faces that stand for it, nearest first.
struct FontSubstitute {
    const char *name;
    QStringList faces;
};

// Tells Qt which faces stand for each name of `table`. A font of that name
// is drawn with the first of them that Qt's font database holds; a face it
// lacks is passed over for the next.
void InstallFontSubstitutes(std::span<const FontSubstitute> table);

// InstallFontSubstitutes with the table of the platform's names.
void InstallPlatformFontSubstitutes();
