#pragma once
// The platform's standard user-interface font names, which window
// descriptions name (every control's default font is one of them), mapped
// to the nearest free faces: a description drawn here looks as designed,
// whatever program it belongs to.

// Tells Qt, once per process, which installed faces stand for each of the
// platform's names, nearest first; a face this machine lacks is skipped.
void InstallPlatformFontSubstitutes();
