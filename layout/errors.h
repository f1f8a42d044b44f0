#pragma once
// The root of the program's error hierarchy. Every failure that a command
// reports is an Exception (or derived) carrying a message; the application's
// error box shows that message.

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A write to an INI file failed.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};
