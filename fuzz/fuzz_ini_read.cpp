// Reading integers from any file at all. No read may crash or hang, and what
// it gives depends only on the file, the section and the key: the same read
// twice gives the same value, the default shows only when nothing was found,
// and names match regardless of ASCII letter case.

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "layout/ascii.h"
#include "layout/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::Fail;
using fuzz::Escaped;

std::string SwapAsciiCase(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        c = c == layout::AsciiLower(c) ? layout::AsciiUpper(c) : layout::AsciiLower(c);
    return out;
}

std::string Describe(std::string_view section, std::string_view key)
{
    return "[" + Escaped(section) + "] " + Escaped(key);
}

// The value the file holds for the key, or nothing, found by reading with two
// different defaults.
std::optional<std::int32_t> Found(const layout::IniFile &file, std::string_view section,
                                  std::string_view key)
{
    const std::int32_t withZero = file.ReadInteger(section, key, 0);
    const std::int32_t withOne = file.ReadInteger(section, key, 1);
    const std::int32_t again = file.ReadInteger(section, key, 0);
    if (again != withZero)
        Fail("reading " + Describe(section, key) + " twice gave " + std::to_string(withZero) +
             " and " + std::to_string(again));
    if (withZero != withOne && (withZero != 0 || withOne != 1))
        Fail("reading " + Describe(section, key) + " gave " + std::to_string(withZero) +
             " with default 0 but " + std::to_string(withOne) + " with default 1");
    if (withZero != withOne)
        return std::nullopt;
    return withZero;
}

void CheckReads(const layout::IniFile &file, std::string_view section, std::string_view key)
{
    const auto value = Found(file, section, key);
    const std::string otherSection = SwapAsciiCase(section);
    const std::string otherKey = SwapAsciiCase(key);
    if (Found(file, otherSection, otherKey) != value)
        Fail(Describe(section, key) + " and " + Describe(otherSection, otherKey) +
             " read differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/layout.ini";
    fuzz::WriteWholeFile(path, data, size);
    const layout::IniFile file(path);

    // A name from the input itself, so that odd names (empty, blanks at the
    // ends, "=", "]", line breaks, NUL) get read as well.
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string_view name = size == 0 ? bytes : bytes.substr(1, data[0] % 16);

    CheckReads(file, "PC", "Left");
    CheckReads(file, "pc", "TOP");
    CheckReads(file, "PC", name);
    CheckReads(file, name, "Left");
    return 0;
}
