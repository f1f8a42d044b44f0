#pragma once
// Reads a text file line by line in fixed-size chunks, so that a read costs
// time linear in the part of the file it looks at and memory of one line.

#include <string>
#include <string_view>

namespace layout {

class FileLines {
public:
    // A file that does not exist, cannot be read or is not a regular file
    // (a folder, a pipe, a device) has no lines. Opening never blocks.
    explicit FileLines(const std::string &path) noexcept;
    ~FileLines();
    FileLines(const FileLines &) = delete;
    FileLines &operator=(const FileLines &) = delete;

    // The next line without its line break; false at the end of the file or
    // after a read error. CR, LF and CR LF all end a line; CR LF yields an
    // extra empty line, which INI reading ignores like any blank line. A byte
    // order mark at the start of the file is skipped. `line` stays valid
    // until the next call. Throws std::bad_alloc when a line does not fit in
    // memory.
    bool Next(std::string_view &line);

private:
    bool Fill();
    void SkipByteOrderMark();

    int fd_ = -1;
    std::string buffer_;
    std::size_t lineStart_ = 0; // first byte of buffer_ not yet returned
    std::size_t scanned_ = 0;   // bytes before this hold no line break after lineStart_
    bool atEnd_ = false;
    bool markChecked_ = false;
};

} // namespace layout
