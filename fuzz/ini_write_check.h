#pragma once
// What writing one entry may do to a file, checked from the outside: the file
// afterwards is the old one with exactly one line written. Either one whole
// old line that was an entry of the key is replaced by "<key>=<value>" CR LF
// (keeping the old spelling of the key), or "<key>=<value>" CR LF is inserted
// where a line starts; at the end of the text that insertion may be preceded
// by a CR LF ending an unfinished last line and by a new section header
// "[PC]" CR LF. Every other byte stays as it was, in its order. In a UTF-16
// file (it starts with FF FE) that holds for its code units, written in
// UTF-16LE, and the mark and an odd last byte stay where they were.

#include <string_view>

namespace fuzz {

bool IsOneLineWritten(std::string_view before, std::string_view after, std::string_view section,
                      std::string_view key, std::string_view value);

} // namespace fuzz
