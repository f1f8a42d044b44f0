#pragma once
// The one rule by which text becomes a signed 32-bit integer, shared by the
// layout-file reads and by the Add command's prompts, and the rule by which an
// integer becomes text again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace layout {

// Leading spaces (code 32 only), then either an optional sign and decimal
// digits within the 32-bit range, or one of the prefixes "$", "x", "X", "0x",
// "0X" followed by at most eight significant hexadecimal digits, read as a
// 32-bit pattern. Nothing may follow the digits. Anything else: no value.
std::optional<std::int32_t> ParseInteger(std::string_view text) noexcept;

// Decimal digits with a leading "-" for negative values, as "%d" prints them.
std::string IntegerToText(std::int32_t value);

} // namespace layout
