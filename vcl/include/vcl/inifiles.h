#pragma once
// INI files, read and written through the layout-file rules. A program that
// lies in the system's folders (/usr, /opt) keeps a file of its own there in
// each user's copy instead (layout/user_copy.h); the program is the one the
// application object runs as (its ExeName), and without one every file is
// used as named.

#include "layout/ini_file.h"
#include "layout/user_copy.h"
#include "vcl/application.h"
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
    explicit TIniFile(const String &FileName)
        : file_(FileName, Application ? layout::UserCopyPath(FileName, Application->ExeName(),
                                                             layout::CurrentUserFolders())
                                      : String())
    {
    }

    const String &FileName() const noexcept { return file_.FileName(); }

    // Never fails; gives `Default` when there is no such integer.
    int ReadInteger(const String &Section, const String &Ident, int Default) const noexcept
    {
        return file_.ReadInteger(Section, Ident, Default);
    }
    // Throws EIniFileException "Unable to write to <file>" on failure, which
    // names the user's copy when the write went there.
    void WriteInteger(const String &Section, const String &Ident, int Value)
    {
        if (!file_.WriteInteger(Section, Ident, Value))
            throw EIniFileException("Unable to write to " + file_.WrittenFileName());
    }

private:
    layout::IniFile file_;
};
