#include "layout/ini_file.h"

#include "layout/file_bytes.h"
#include "layout/file_rewrite.h"
#include "layout/ini_edit.h"
#include "layout/ini_reader.h"
#include "layout/integer_text.h"

#include <exception>
#include <optional>

namespace layout {

namespace {

bool StoreEntry(const std::string &path, std::string_view section, std::string_view key,
                std::string_view value)
{
    FileRewrite file(path);
    if (!file.Opened())
        return false;
    const auto edit = ini::PlanEntryWrite(file.Content(), section, key, value);
    return edit && file.Replace(edit->offset, edit->length, edit->replacement);
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const noexcept
{
    try {
        FileBytes file(path_);
        if (const auto text = ini::FindValue(file, section, key))
            return ParseInteger(*text).value_or(defaultValue);
    } catch (const std::exception &) {
        // No memory for the read buffer: the read falls back like any other.
    }
    return defaultValue;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) noexcept
{
    try {
        return StoreEntry(path_, section, key, IntegerToText(value));
    } catch (const std::exception &) {
        // A file too large for memory cannot be rewritten: the write fails.
        return false;
    }
}

} // namespace layout
