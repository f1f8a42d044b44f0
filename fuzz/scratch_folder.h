#pragma once
// A folder of this process's own for the files a fuzz target reads, made on
// first use under $TMPDIR (or /tmp) and reused for every input, so that
// processes running side by side never share a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The folder's path without a trailing "/". Removed with its contents when
// the process exits normally; aborts when it cannot be made.
const std::string &ScratchFolder();

// Replaces the file at `path` by exactly these bytes; aborts when it cannot.
void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t size);

// The whole file at `path`; aborts when it cannot be read.
std::string ReadWholeFile(const std::string &path);

} // namespace fuzz
