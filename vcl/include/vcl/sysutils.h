#pragma once
// Text, errors and conversions shared by the whole toolkit layer.
// Texts are UTF-8 byte strings.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

using String = std::string;

// The root of the error hierarchy. Every failure that a command reports is an
// Exception (or derived) carrying a message; the application's error box
// shows that message.
class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}
    const String &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    String message_;
};

// Errors that nothing shows: the error box stays silent for them.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// Text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A component name that is not an identifier or is already taken.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// Stream errors: a file that cannot be opened, a read past the end.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Picture data that no reader accepts.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Reads `text` by the program's integer text syntax or throws EConvertError
// "'<text>' is not a valid integer value" with the text as given.
std::int32_t StrToInt(const String &text);
String IntToStr(std::int32_t value);

// The folder of a file path including its trailing "/", or empty.
String ExtractFilePath(const String &fileName);
// The path with its file extension replaced by `extension` (which carries its
// own leading dot), or with `extension` appended when the name has none.
String ChangeFileExt(const String &fileName, const String &extension);

// ASCII-only case-insensitive comparison, as component names are compared.
bool SameText(const String &a, const String &b) noexcept;

// 32-bit sums and differences that wrap around, as the window system's
// pixel arithmetic does, instead of overflowing.
constexpr int WrapAdd(int a, int b) noexcept
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int WrapSub(int a, int b) noexcept
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// A wider sum cut to its low 32 bits, as a 32-bit sum would have wrapped.
constexpr int Wrap32(std::int64_t v) noexcept
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
