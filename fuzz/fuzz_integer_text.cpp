// The integer text rule against a reference reader written out the slow,
// obvious way (strip, count, compare), and every value it yields back through
// IntegerToText.

#include "fuzz/fuzz_check.h"
#include "layout/ascii.h"
#include "layout/integer_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::Fail;
using fuzz::Escaped;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    const std::string_view digits = "0123456789abcdef";
    const auto at = digits.find(layout::AsciiLower(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// One or more hexadecimal digits, at most eight of them after the leading
// zeros, read as a 32-bit two's complement pattern.
std::optional<std::int32_t> ReferenceHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    for (const char c : digits)
        if (HexDigitValue(c) < 0)
            return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8)
        return std::nullopt;
    std::int64_t pattern = 0;
    for (const char c : significant)
        pattern = pattern * 16 + HexDigitValue(c);
    const std::int64_t value = pattern >= 0x80000000LL ? pattern - 0x100000000LL : pattern;
    return static_cast<std::int32_t>(value);
}

// An optional sign and one or more decimal digits within the 32-bit range.
// Ten significant digits at most fit easily in 64 bits; more are out of range.
std::optional<std::int32_t> ReferenceDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (!IsDecimalDigit(c))
            return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(text);
    if (significant.size() > 10)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : significant)
        magnitude = magnitude * 10 + (c - '0');
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReferenceParse(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // A text starting with "0x" can never be decimal, so the order of the
    // checks does not matter; "0x" alone is a prefix without digits.
    for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"})
        if (text.starts_with(prefix))
            return ReferenceHex(text.substr(prefix.size()));
    return ReferenceDecimal(text);
}

std::string Describe(const std::optional<std::int32_t> &value)
{
    return value ? std::to_string(*value) : "no value";
}

// The text of a value is "%d"'s, and it reads back as the same value.
void CheckRoundTrip(std::int32_t value)
{
    const std::string text = layout::IntegerToText(value);
    if (text != std::to_string(value))
        Fail("IntegerToText(" + std::to_string(value) + ") gave \"" + Escaped(text) + "\"");
    const auto back = layout::ParseInteger(text);
    if (back != value)
        Fail("\"" + text + "\" reads back as " + Describe(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const auto got = layout::ParseInteger(text);
    const auto expected = ReferenceParse(text);
    if (got != expected)
        Fail("ParseInteger(\"" + Escaped(text) + "\") gave " + Describe(got) +
             ", the rule says " + Describe(expected));
    if (got)
        CheckRoundTrip(*got);

    // Any 32-bit value, not only those the text happens to spell.
    if (size >= sizeof(std::int32_t)) {
        std::int32_t raw;
        std::memcpy(&raw, data, sizeof raw);
        CheckRoundTrip(raw);
    }
    return 0;
}
