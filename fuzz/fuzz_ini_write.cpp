// Writing integers into any existing file, in memory, through the line editor
// that the layout file's writes use (ini::PlanEntryWrite). The input is the
// file; its last four bytes also give the value, and the value's lowest bit
// the key, Left or Top. After the write
// - the key reads back as the value written,
// - the other key of the section still reads as before, and
// - the file is the old one with exactly one line written (ini_write_check.h).
// Reads go through the reader (ini::FindValue), which fuzz_ini_read holds to
// the rules written out the slow way.

#include "fuzz/fuzz_check.h"
#include "fuzz/ini_write_check.h"
#include "layout/byte_source.h"
#include "layout/ini_edit.h"
#include "layout/ini_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::Escaped;
using fuzz::Fail;

constexpr std::string_view kSection = "PC";

std::optional<std::string> Read(std::string_view file, std::string_view key)
{
    layout::MemoryBytes source(file);
    return layout::ini::FindValue(source, kSection, key, 61);
}

// Writes `key`=`value` into `before` and checks the result; `otherBefore` is
// what `otherKey` read before the write.
void WriteAndCheck(const std::string &before, std::string_view key, std::int32_t value,
                          std::string_view otherKey, const std::optional<std::string> &otherBefore)
{
    const std::string text = std::to_string(value);
    const auto edit = layout::ini::PlanEntryWrite(before, kSection, key, text);
    if (!edit)
        Fail("no edit for " + std::string(key) + "=" + text + " in \"" + Escaped(before) + "\"");
    if (edit->offset > before.size() || edit->length > before.size() - edit->offset)
        Fail("an edit outside \"" + Escaped(before) + "\"");
    std::string after = before;
    after.replace(edit->offset, edit->length, edit->replacement);
    const auto writing = [&] {
        return " after writing " + std::string(key) + "=" + text + " into \"" + Escaped(before) +
               "\", which gave \"" + Escaped(after) + "\"";
    };

    if (Read(after, key) != text)
        Fail(std::string(key) + " does not read back" + writing());
    if (Read(after, otherKey) != otherBefore)
        Fail(std::string(otherKey) + " reads differently" + writing());
    if (!fuzz::IsOneLineWritten(before, after, kSection, key, text))
        Fail("more changed than one line" + writing());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char *>(data), size);
    std::int32_t value = static_cast<std::int32_t>(size);
    if (size >= sizeof value)
        std::memcpy(&value, data + size - sizeof value, sizeof value);

    // One write per input, of a key that the value's lowest bit chooses.
    const bool left = (value & 1) == 0;
    const std::string_view key = left ? "Left" : "Top";
    const std::string_view otherKey = left ? "Top" : "Left";
    WriteAndCheck(file, key, value, otherKey, Read(file, otherKey));
    return 0;
}
