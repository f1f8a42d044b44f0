/*
 * Hands number and path handling to the layout functions, adding an exception for text that does
 * not parse; SameText compares on its own.
 */
#include "vcl/sysutils.h"

#include "layout/integer_text.h"
#include "layout/program_paths.h"

#include <algorithm>

std::int32_t StrToInt(const String &text)
{
    // Tests whether a value came back, so a parsed 0 is returned, not thrown.
    if (auto value = layout::ParseInteger(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}

String IntToStr(std::int32_t value)
{
    return layout::IntegerToText(value);
}

String ExtractFilePath(const String &fileName)
{
    return layout::ProgramFolder(fileName);
}

String ChangeFileExt(const String &fileName, const String &extension)
{
    return layout::ChangeFileExt(fileName, extension);
}

bool SameText(const String &a, const String &b) noexcept
{
    // Folds A to Z only, whatever the locale; other bytes must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // Equal sizes come first, as std::equal would otherwise read past a shorter b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}
