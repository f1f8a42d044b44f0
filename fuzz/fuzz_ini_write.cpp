// Writing integers into any existing file. The input is the file; its last
// four bytes also give the value. After each write
// - the key reads back as the value written,
// - the other key of the section still reads as before, and
// - the file is the old one with exactly one line written: either one whole
//   old line that was an entry of the key replaced by "<key>=<value>" CR LF
//   (keeping the old spelling of the key), or "<key>=<value>" CR LF inserted
//   where a line starts; at the end of the file that insertion may be
//   preceded by a CR LF ending an unfinished last line and by a new section
//   header "[PC]" CR LF. Every other byte stays as it was, in its order.

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "layout/ascii.h"
#include "layout/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::Fail;
using fuzz::Escaped;

constexpr std::string_view kSection = "PC";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

struct OldLine {
    std::size_t begin;
    std::size_t textEnd; // where its line break starts
    std::size_t end;     // after its line break
};

// The lines of the old file after any byte order mark; CR LF, LF and CR each
// end one.
std::vector<OldLine> SplitLines(std::string_view text)
{
    std::vector<OldLine> lines;
    std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (at < text.size()) {
        OldLine line{at, at, at};
        while (line.textEnd < text.size() && text[line.textEnd] != '\r' &&
               text[line.textEnd] != '\n')
            ++line.textEnd;
        line.end = line.textEnd;
        if (text.substr(line.end, 2) == kCrLf)
            line.end += 2;
        else if (line.end < text.size())
            line.end += 1;
        lines.push_back(line);
        at = line.end;
    }
    return lines;
}

// The key of an entry line for `key`, as the line spells it, or empty.
std::string_view EntryKey(std::string_view text, std::string_view key)
{
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    const std::string_view spelled = TrimBlanks(text.substr(0, equals));
    return layout::AsciiEqualIgnoringCase(spelled, key) ? spelled : std::string_view{};
}

std::size_t CommonPrefixLength(std::string_view a, std::string_view b)
{
    std::size_t length = 0;
    while (length < a.size() && length < b.size() && a[length] == b[length])
        ++length;
    return length;
}

// Whether `after` is `before` with the `length` bytes at `offset` replaced by
// `replacement`. `prefix` is the length of their common prefix.
bool IsSplice(std::string_view before, std::string_view after, std::size_t prefix,
              std::size_t offset, std::size_t length, std::string_view replacement)
{
    return offset <= prefix && after.size() == before.size() - length + replacement.size() &&
           after.substr(offset, replacement.size()) == replacement &&
           after.substr(offset + replacement.size()) == before.substr(offset + length);
}

bool IsOneLineWritten(std::string_view before, std::string_view after, std::string_view key,
                      std::string_view value)
{
    const std::string entry = std::string(key) + "=" + std::string(value) + std::string(kCrLf);
    const std::vector<OldLine> lines = SplitLines(before);
    const std::size_t prefix = CommonPrefixLength(before, after);

    for (const OldLine &line : lines) {
        // Replacing an old entry line of the key.
        const std::string_view spelled =
            EntryKey(before.substr(line.begin, line.textEnd - line.begin), key);
        if (!spelled.empty() &&
            IsSplice(before, after, prefix, line.begin, line.end - line.begin,
                     std::string(spelled) + "=" + std::string(value) + std::string(kCrLf)))
            return true;
        // Inserting the entry where a line starts.
        if (IsSplice(before, after, prefix, line.begin, 0, entry))
            return true;
    }

    // Appending it, after the unfinished last line's end and a new header.
    const bool unfinished = !lines.empty() && lines.back().textEnd == lines.back().end;
    const std::string header = "[" + std::string(kSection) + "]" + std::string(kCrLf);
    const std::string lineEnd = unfinished ? std::string(kCrLf) : std::string();
    return IsSplice(before, after, prefix, before.size(), 0, lineEnd + entry) ||
           IsSplice(before, after, prefix, before.size(), 0, lineEnd + header + entry);
}

void WriteAndCheck(const std::string &path, std::string_view key, std::int32_t value,
                   std::string_view otherKey)
{
    layout::IniFile file(path);
    const std::string before = fuzz::ReadWholeFile(path);
    const std::int32_t otherWithZero = file.ReadInteger(kSection, otherKey, 0);
    const std::int32_t otherWithOne = file.ReadInteger(kSection, otherKey, 1);
    if (!file.WriteInteger(kSection, key, value))
        Fail("a write into the scratch folder failed");
    const std::string after = fuzz::ReadWholeFile(path);
    const std::string text = std::to_string(value);
    const auto writing = [&] {
        return " after writing " + std::string(key) + "=" + text + " into \"" + Escaped(before) +
               "\", which gave \"" + Escaped(after) + "\"";
    };

    // A default other than the value, so that a key not found shows.
    const std::int32_t read = file.ReadInteger(kSection, key, value ^ 1);
    if (read != value)
        Fail(std::string(key) + " reads as " + std::to_string(read) + writing());
    if (file.ReadInteger(kSection, otherKey, 0) != otherWithZero ||
        file.ReadInteger(kSection, otherKey, 1) != otherWithOne)
        Fail(std::string(otherKey) + " reads differently" + writing());
    if (!IsOneLineWritten(before, after, key, text))
        Fail("more changed than one line" + writing());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/layout.ini";
    fuzz::WriteWholeFile(path, data, size);

    std::int32_t value = static_cast<std::int32_t>(size);
    if (size >= sizeof value)
        std::memcpy(&value, data + size - sizeof value, sizeof value);

    WriteAndCheck(path, "Left", value, "Top");
    WriteAndCheck(path, "Top", ~value, "Left");
    return 0;
}
