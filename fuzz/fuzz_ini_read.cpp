// Reading values from any bytes at all, in memory, through the code that reads
// the layout file: ini::FindValue over a memory source, in chunks of a size
// that the input chooses. What it finds must be what the rules written out the
// slow way find (ini_reference.h), which also fold the names' ASCII case; and
// a byte file must read as the same characters stored as UTF-16 do.

#include "fuzz/fuzz_check.h"
#include "fuzz/ini_reference.h"
#include "layout/byte_source.h"
#include "layout/ini_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::Escaped;
using fuzz::Fail;

std::string Describe(const std::optional<std::string> &value)
{
    return value ? "\"" + Escaped(*value) + "\"" : "nothing";
}

// How the input asks to read: in chunks of what size, and how much of a value
// to see (the program sees 2047 characters; a few let short inputs reach the
// cut).
struct Reading {
    std::size_t chunkSize;
    std::size_t valueLength;
};

std::optional<std::string> Read(std::string_view file, std::string_view section, std::string_view key,
                                Reading reading)
{
    layout::MemoryBytes source(file);
    return layout::ini::FindValue(source, section, key, reading.chunkSize, reading.valueLength);
}

void CheckRead(std::string_view file, std::string_view section, std::string_view key, Reading reading)
{
    const auto expected = fuzz::ReferenceFindValue(file, section, key, reading.valueLength);
    const auto found = Read(file, section, key, reading);
    if (found != expected)
        Fail("reading [" + Escaped(section) + "] " + Escaped(key) + " from \"" + Escaped(file) +
             "\" in chunks of " + std::to_string(reading.chunkSize) + " bytes, seeing " +
             std::to_string(reading.valueLength) + " of a value, found " + Describe(found) +
             "; the rules say " + Describe(expected));
}

// The bytes of a byte file as characters of a UTF-16 file: each byte the code
// unit of its number.
std::string AsUtf16File(std::string_view bytes)
{
    std::string file = "\xFF\xFE";
    for (const char c : bytes)
        file.append({c, '\0'});
    return file;
}

// What a UTF-16 file gives for the characters of a byte value.
std::string Latin1AsUtf8(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

void CheckSameAsUtf16(std::string_view file, Reading reading)
{
    if (file.starts_with("\xEF\xBB\xBF") || file.starts_with("\xFF\xFE"))
        return;
    auto inBytes = Read(file, "PC", "Left", reading);
    if (inBytes)
        *inBytes = Latin1AsUtf8(*inBytes);
    const auto inUtf16 = Read(AsUtf16File(file), "PC", "Left", reading);
    if (inBytes != inUtf16)
        Fail("\"" + Escaped(file) + "\" gives " + Describe(inBytes) + " as bytes but " +
             Describe(inUtf16) + " as UTF-16");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    // The input's first bytes also choose what to read and how: a name from
    // the input itself, so that odd names (empty, blanks at the ends, "=",
    // "]", line breaks, NUL, bytes that are not UTF-8) get read as well; a
    // chunk size, odd or even, so that chunks end anywhere; how much of a
    // value is seen; and which of the checks to make. One read per input
    // keeps the fuzzer fast.
    const auto byte = [&](std::size_t at) { return at < size ? data[at] : std::uint8_t{0}; };
    const std::string_view name = file.substr(std::min<std::size_t>(size, 1), byte(0) % 16);
    const Reading reading{1 + 2 * std::size_t{byte(1)},
                          byte(3) < 128 ? std::size_t{2047} : std::size_t{byte(3)} % 8};
    switch (byte(2) % 5) {
    case 0: CheckRead(file, "PC", "Left", reading); break;
    case 1: CheckRead(file, "pc", "TOP", reading); break;
    case 2: CheckRead(file, "PC", name, reading); break;
    case 3: CheckRead(file, name, "Left", reading); break;
    default: CheckSameAsUtf16(file, reading); break;
    }
    return 0;
}
