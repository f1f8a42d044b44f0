#pragma once
// The bytes of a regular file, read in the pieces that the reader asks for;
// nothing of the file is kept here.

#include "layout/byte_source.h"

#include <string>

namespace layout {

class FileBytes final : public ByteSource {
public:
    // A file that does not exist, cannot be read or is not a regular file (a
    // folder, a pipe, a device such as /dev/zero, also behind a symbolic
    // link) has no bytes. Opening never blocks.
    explicit FileBytes(const std::string &path) noexcept;
    ~FileBytes() override;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    std::size_t Read(char *into, std::size_t capacity) noexcept override;

    // Whether there was no file of that name to open at all, as against one
    // that could not be read.
    bool Missing() const noexcept { return missing_; }

private:
    int fd_ = -1;
    bool missing_ = false;
};

} // namespace layout
