#include "layout/ini_file.h"

#include "layout/file_lines.h"
#include "layout/file_rewrite.h"
#include "layout/ini_edit.h"
#include "layout/ini_syntax.h"
#include "layout/integer_text.h"

#include <exception>
#include <optional>

namespace layout {

namespace {

std::optional<std::int32_t> FindInteger(const std::string &path, std::string_view section,
                                        std::string_view key)
{
    FileLines lines(path);
    bool inSection = false;
    std::string_view text;
    while (lines.Next(text)) {
        const ini::Line line = ini::ParseLine(text);
        if (line.kind == ini::LineKind::Section) {
            if (inSection)
                return std::nullopt;
            inSection = ini::NamesEqual(line.name, section);
        } else if (inSection && line.kind == ini::LineKind::Entry && ini::NamesEqual(line.name, key)) {
            return ParseInteger(line.value.substr(0, IniFile::kMaxValueLength));
        }
    }
    return std::nullopt;
}

bool StoreEntry(const std::string &path, std::string_view section, std::string_view key,
                std::string_view value)
{
    if (!ini::IsStorableSectionName(section) || !ini::IsStorableKey(key))
        return false;
    FileRewrite file(path);
    if (!file.Opened())
        return false;
    const ini::TextEdit edit = ini::PlanEntryWrite(file.Content(), section, key, value);
    return file.Replace(edit.offset, edit.length, edit.replacement);
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const noexcept
{
    try {
        return FindInteger(path_, section, key).value_or(defaultValue);
    } catch (const std::exception &) {
        // A line too long for memory: the read falls back like any other.
        return defaultValue;
    }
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
