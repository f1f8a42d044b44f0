#pragma once
// INI files, read and written through the layout-file rules.

#include "layout/ini_file.h"
#include "vcl/components.h"
#include "vcl/sysutils.h"

// A write to an INI file failed.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile : public TObject {
public:
    // Opens nothing: the file is read at each read and written at each write.
    explicit TIniFile(const String &FileName) : file_(FileName) {}

    const String &FileName() const noexcept { return file_.FileName(); }

    // Never fails; gives `Default` when there is no such integer.
    int ReadInteger(const String &Section, const String &Ident, int Default) const noexcept
    {
        return file_.ReadInteger(Section, Ident, Default);
    }
    // Throws EIniFileException "Unable to write to <file>" on failure.
    void WriteInteger(const String &Section, const String &Ident, int Value)
    {
        if (!file_.WriteInteger(Section, Ident, Value))
            throw EIniFileException("Unable to write to " + FileName());
    }

private:
    layout::IniFile file_;
};
