#pragma once
// An INI file opened by path. Opening touches nothing on disk; every read
// reads the file afresh, a chunk at a time (ini_reader.h), every write
// rewrites it atomically (file_rewrite.h). How lines read and where a write
// puts its line: ini_syntax.h, ini_edit.h; bytes or UTF-16: file_encoding.h.
//
// A file may have a user's copy that stands in for it (user_copy.h tells
// where): reads take the copy once it exists and the file until then; the
// first write starts the copy from the file's content, and from then on
// writes go to the copy alone, atomically as any other. The file itself is
// never written then. The copy's folder is made when missing, and a write
// goes only where no other user can lead it (TrustedCopyPath, user_copy.h).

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

    // `userCopy`: the user's copy that stands in for the file, or empty.
    explicit IniFile(std::string path, std::string userCopy = {});

    const std::string &FileName() const noexcept { return path_; }
    // The file that writes go to: the user's copy when there is one.
    const std::string &WrittenFileName() const noexcept { return userCopy_.empty() ? path_ : userCopy_; }

    // Never fails: a missing file, section or key, an empty value or a value
    // that is not an integer all give `defaultValue`. Only the first section
    // of that name is searched, and in it the first entry of that key.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const noexcept;

    // Creates the file, the section or the key when missing and otherwise
    // replaces the value in its own line. False, with the file as it was,
    // when the file cannot be written (or, with a user's copy, when its
    // folder cannot be made or trusted, or when the copy would start from a
    // file that cannot be read), and also when the section or key name
    // could not be read back as written (empty, a line break, blanks at
    // either end, "]" in a section name, "=" in a key or a key starting with
    // ";" or "[").
    [[nodiscard]] bool WriteInteger(std::string_view section, std::string_view key,
                                    std::int32_t value) noexcept;

private:
    std::string path_;
    std::string userCopy_;
};

} // namespace layout
