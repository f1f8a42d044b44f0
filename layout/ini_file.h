#pragma once
// An INI file opened by path. Opening touches nothing on disk; every read
// reads the file afresh, a chunk at a time (ini_reader.h), every write
// rewrites it atomically (file_rewrite.h). How lines read and where a write
// puts its line: ini_syntax.h, ini_edit.h; bytes or UTF-16: file_encoding.h.

#include "layout/ini_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace layout {

class IniFile {
public:
    // A read sees only this many leading characters of a value, after its
    // blanks and quotes are removed.
    static constexpr std::size_t kMaxValueLength = ini::kMaxValueLength;

    explicit IniFile(std::string path);

    const std::string &FileName() const noexcept { return path_; }

    // Never fails: a missing file, section or key, an empty value or a value
    // that is not an integer all give `defaultValue`. Only the first section
    // of that name is searched, and in it the first entry of that key.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const noexcept;

    // Creates the file, the section or the key when missing and otherwise
    // replaces the value in its own line. False, with the file as it was,
    // when the file cannot be written, and also when the section or key name
    // could not be read back as written (empty, a line break, blanks at
    // either end, "]" in a section name, "=" in a key or a key starting with
    // ";" or "[").
    [[nodiscard]] bool WriteInteger(std::string_view section, std::string_view key,
                                    std::int32_t value) noexcept;

private:
    std::string path_;
};

} // namespace layout
