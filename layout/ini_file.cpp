#include "layout/ini_file.h"

#include "layout/file_bytes.h"
#include "layout/file_rewrite.h"
#include "layout/ini_edit.h"
#include "layout/ini_reader.h"
#include "layout/integer_text.h"
#include "layout/user_copy.h"

#include <exception>
#include <optional>

namespace layout {

namespace {

bool StoreEntry(FileRewrite &file, std::string_view section, std::string_view key, std::string_view value)
{
    if (!file.Opened())
        return false;
    const auto edit = ini::PlanEntryWrite(file.Content(), section, key, value);
    return edit && file.Replace(edit->offset, edit->length, edit->replacement);
}

// The user's copy at `copy` takes the entry; a missing copy starts from the
// file at `startFrom`, in folders made when missing, and only once the entry
// is known to be storable.
bool StoreInCopy(const std::string &copy, const std::string &startFrom, std::string_view section,
                 std::string_view key, std::string_view value)
{
    const std::string target = TrustedCopyPath(copy, false);
    if (target.empty())
        return false;
    FileRewrite file(target, startFrom);
    if (!file.Opened())
        return false;
    const auto edit = ini::PlanEntryWrite(file.Content(), section, key, value);
    return edit && TrustedCopyPath(target, true) == target
        && file.Replace(edit->offset, edit->length, edit->replacement);
}

std::int32_t ReadFrom(FileBytes &file, std::string_view section, std::string_view key,
                      std::int32_t defaultValue)
{
    if (const auto text = ini::FindValue(file, section, key))
        return ParseInteger(*text).value_or(defaultValue);
    return defaultValue;
}

} // namespace

IniFile::IniFile(std::string path, std::string userCopy)
    : path_(std::move(path)), userCopy_(std::move(userCopy))
{
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const noexcept
{
    try {
        if (!userCopy_.empty()) {
            FileBytes copy(userCopy_);
            if (!copy.Missing())
                return ReadFrom(copy, section, key, defaultValue);
        }
        FileBytes file(path_);
        return ReadFrom(file, section, key, defaultValue);
    } catch (const std::exception &) {
        // No memory for the read buffer: the read falls back like any other.
    }
    return defaultValue;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) noexcept
{
    try {
        if (!userCopy_.empty())
            return StoreInCopy(userCopy_, path_, section, key, IntegerToText(value));
        FileRewrite file(path_);
        return StoreEntry(file, section, key, IntegerToText(value));
    } catch (const std::exception &) {
        // A file too large for memory cannot be rewritten: the write fails.
        return false;
    }
}

} // namespace layout
