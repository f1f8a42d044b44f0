#pragma once
// Changes part of a file so that a reader sees either the old or the new
// content, never a mixture: the new content goes into a temporary file in the
// same folder, is flushed to disk, and then takes the old file's place by
// rename(2). The old file's permission bits (and, where allowed, its owner)
// carry over; a new file gets 0666 less the umask.
//
// Only where the folder does not let us create the temporary file or rename
// it, but the file itself is writable, is the file rewritten in place. That
// rewrite is not atomic; it writes only from the first changed byte on, and
// when it fails it puts the old bytes back as far as it can.
//
// A symbolic link is written through and stays a link: the file at the end
// of its chain is replaced, or created when it is missing, the same way.
//
// A write that fails leaves the old file untouched and leaves no file behind.
// A folder that does not exist is a failure.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace layout {

class FileRewrite {
public:
    // Opens and reads the file; a missing file reads as empty. Opening fails
    // when the file exists but is not a regular file or cannot be read and
    // written. Throws std::bad_alloc when the file does not fit in memory.
    //
    // With `startFrom`, a missing file reads as the content of that file
    // instead, which stays untouched: missing too, it is empty; there but not
    // a regular file, or unreadable, opening fails, so that no write drops
    // what it holds.
    explicit FileRewrite(const std::string &path, const std::string &startFrom = {});
    ~FileRewrite();
    FileRewrite(const FileRewrite &) = delete;
    FileRewrite &operator=(const FileRewrite &) = delete;

    bool Opened() const noexcept { return opened_; }
    std::string_view Content() const noexcept { return content_; }

    // Stores Content() with the `length` bytes at `offset` replaced by
    // `replacement`. False when the file could not be written.
    bool Replace(std::size_t offset, std::size_t length, std::string_view replacement);

private:
    enum class Outcome { Done, Failed, FolderDenied };

    bool ReadStart(const std::string &startFrom);
    Outcome ReplaceAtomically(std::size_t offset, std::size_t length, std::string_view replacement);
    bool RewriteInPlace(std::size_t offset, std::size_t length, std::string_view replacement);

    std::string path_; // where the chain of links ends, so that a link stays a link
    std::string content_;
    int fd_ = -1;      // the existing file, open for reading and writing
    struct stat info_ {};
    bool opened_ = false;
};

} // namespace layout
