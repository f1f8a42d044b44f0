#pragma once
// INI files, read and written through the layout-file rules. A program that
// lies in the system's folders (/usr, /opt) keeps a file of its own there in
// each user's copy instead (layout/user_copy.h tells where).

#include "vcl/components.h"
#include "vcl/sysutils.h"

#include <memory>

// A write to an INI file failed.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile : public TObject {
public:
    // Opens nothing: the file is read at each read and written at each write.
    explicit TIniFile(const String &FileName);
    ~TIniFile() override;

    const String &FileName() const noexcept;

    // Never fails; gives `Default` when there is no such integer.
    int ReadInteger(const String &Section, const String &Ident, int Default) const noexcept;
    // Throws EIniFileException "Unable to write to <file>" on failure, which
    // names the user's copy when the write went there.
    void WriteInteger(const String &Section, const String &Ident, int Value);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};
