// The layout file itself, through the disk: any input as the file, then
// IniFile's reads and a write. The reads must give what the reader finds in
// the same bytes in memory, read by the integer syntax, and the write must
// leave on disk exactly the bytes that the line editor plans in memory. The
// memory targets (fuzz_ini_read, fuzz_ini_write) check those in depth, many
// times faster; this one checks that the file is read and written as memory
// is.

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "layout/byte_source.h"
#include "layout/ini_edit.h"
#include "layout/ini_file.h"
#include "layout/ini_reader.h"
#include "layout/integer_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using fuzz::Escaped;
using fuzz::Fail;

void CheckRead(const layout::IniFile &file, std::string_view bytes, std::string_view key)
{
    layout::MemoryBytes source(bytes);
    const auto text = layout::ini::FindValue(source, "PC", key);
    const auto value = layout::ParseInteger(text.value_or(""));
    const std::int32_t withZero = file.ReadInteger("PC", key, 0);
    const std::int32_t withOne = file.ReadInteger("PC", key, 1);
    if (withZero != value.value_or(0) || withOne != value.value_or(1))
        Fail("the file gives " + std::string(key) + " " + std::to_string(withZero) + " / " +
             std::to_string(withOne) + " with defaults 0 / 1, its bytes in memory " +
             (value ? std::to_string(*value) : "nothing") + ", in \"" + Escaped(bytes) + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/layout.ini";
    fuzz::WriteWholeFile(path, data, size);
    const std::string before(reinterpret_cast<const char *>(data), size);
    std::int32_t value = static_cast<std::int32_t>(size);
    if (size >= sizeof value)
        std::memcpy(&value, data + size - sizeof value, sizeof value);

    layout::IniFile file(path);
    CheckRead(file, before, "Left");
    CheckRead(file, before, "Top");

    if (!file.WriteInteger("PC", "Left", value))
        Fail("a write into the scratch folder failed");
    const auto edit = layout::ini::PlanEntryWrite(before, "PC", "Left", std::to_string(value));
    if (!edit)
        Fail("the editor plans no write of Left into \"" + Escaped(before) + "\"");
    std::string expected = before;
    expected.replace(edit->offset, edit->length, edit->replacement);
    const std::string after = fuzz::ReadWholeFile(path);
    if (after != expected)
        Fail("writing Left=" + std::to_string(value) + " into \"" + Escaped(before) + "\" left \"" +
             Escaped(after) + "\" on disk, the editor planned \"" + Escaped(expected) + "\"");
    CheckRead(file, after, "Left");
    return 0;
}
