/*
 * Reads and writes integers in an ini file through layout::IniFile, which gets the file's own path
 * and that of a user copy; a write that fails becomes an exception.
 */
#include "vcl/inifiles.h"

#include "base/program_file_p.h"

#include "layout/ini_file.h"
#include "layout/user_copy.h"

struct TIniFile::Data {
    layout::IniFile file;
};

TIniFile::TIniFile(const String &FileName)
    : d_(std::make_unique<Data>(
        Data{layout::IniFile(FileName, layout::UserCopyPath(FileName, ProgramFile(), layout::CurrentUserFolders()))}))
{
}

// Defaulted here, where Data is complete, because the unique_ptr must be able to delete it.
TIniFile::~TIniFile() = default;

const String &TIniFile::FileName() const noexcept
{
    return d_->file.FileName();
}

int TIniFile::ReadInteger(const String &Section, const String &Ident, int Default) const noexcept
{
    return d_->file.ReadInteger(Section, Ident, Default);
}

void TIniFile::WriteInteger(const String &Section, const String &Ident, int Value)
{
    if (!d_->file.WriteInteger(Section, Ident, Value))
        throw EIniFileException("Unable to write to " + d_->file.WrittenFileName());
}
