/*
 * Offers the toolkit's text, number and path helpers as thin calls to the layout functions;
 * StrToInt adds an exception for text that does not parse as an integer.
 */
#include "vcl/sysutils.h"

#include "layout/ascii.h"
#include "layout/integer_text.h"
#include "layout/program_paths.h"

std::int32_t StrToInt(const String &text)
{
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
    return layout::FolderOf(fileName);
}

String ChangeFileExt(const String &fileName, const String &extension)
{
    return layout::ChangeFileExt(fileName, extension);
}

bool SameText(const String &a, const String &b) noexcept
{
    return layout::AsciiEqualIgnoringCase(a, b);
}
