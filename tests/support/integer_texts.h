#pragma once
// The integer text syntax by example: texts and the values they read as,
// or that they are refused. Every level of the tests that reads integer
// text (the rule itself, StrToInt, a layout file's values, the Add prompts)
// runs the rows it needs from this one table through its own entry point.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct IntegerText {
    std::string text;
    // No value: the text is refused.
    std::optional<std::int32_t> value;
    // One of the few of each kind that the window tests type into the Add
    // prompt, where each row starts a window of its own.
    bool typed = false;
};

inline const std::vector<IntegerText> &IntegerTexts()
{
    using namespace std::string_literals;
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr bool typed = true;
    static const std::vector<IntegerText> texts = {
        // Decimal.
        {"120", 120},
        {"5", 5},
        {"-15", -15},
        {"-5", -5, typed},
        {"+7", 7},
        {"+5", 5, typed},
        {" 5", 5, typed},
        {"   42", 42},
        {"    5", 5},
        {"007", 7},
        {"0005", 5},
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"2147483647", kMax, typed},
        {"-2147483648", kMin, typed},
        {"+2147483647", kMax},
        {"0000000000000000000000000000002147483647", kMax},
        {"-00000000000000000000000000000002147483648", kMin},
        // Hexadecimal, after $, x or 0x, with 32 bits that may stand for a
        // negative number.
        {"$1F", 31},
        {"$10", 16, typed},
        {"x1f", 31},
        {"x10", 16, typed},
        {"X1F", 31},
        {"X10", 16},
        {"0x1F", 31},
        {"0x10", 16, typed},
        {"0X1f", 31},
        {"0X10", 16, typed},
        {"  $1F", 31},
        {" $10", 16},
        {"$0", 0},
        {"0x0", 0},
        {"$ff", 255},
        {"$Ff", 255},
        {"$aBcDeF", 0xABCDEF},
        {"$FFFFFFFF", -1, typed},
        {"$ffffffff", -1},
        {"0xFFFFFFFE", -2},
        {"$80000000", kMin},
        {"$7FFFFFFF", kMax},
        {"$00000000000000001", 1},
        {"$0000000010", 16},
        {"0x00000000FFFFFFFE", -2},
        // Out of range.
        {"2147483648", std::nullopt, typed},
        {"-2147483649", std::nullopt},
        {"+2147483648", std::nullopt},
        {"99999999999999999999999999999999999999999", std::nullopt},
        {"-99999999999999999999999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt, typed},
        {"0x1FFFFFFFF", std::nullopt},
        {"$123456789", std::nullopt},
        // Blanks only before the number, and only spaces.
        {"", std::nullopt, typed},
        {" ", std::nullopt},
        {"    ", std::nullopt},
        {"5 ", std::nullopt, typed},
        {"42 ", std::nullopt},
        {"$1F ", std::nullopt},
        {"\t42", std::nullopt},
        {"\t5", std::nullopt},
        {"42\t", std::nullopt},
        {"4 2", std::nullopt},
        {"- 1", std::nullopt},
        {"$ 1", std::nullopt},
        // Signs only before decimal digits, once.
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"-$10", std::nullopt, typed},
        {"+$10", std::nullopt},
        {"-0x10", std::nullopt},
        {"-x10", std::nullopt},
        {"$-1", std::nullopt},
        // Prefixes without digits, twice, or out of place.
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        {"x", std::nullopt},
        {"X", std::nullopt},
        {"$$1", std::nullopt},
        {"0x0x1", std::nullopt},
        {"00x1", std::nullopt},
        {"0$1", std::nullopt},
        {"h10", std::nullopt},
        {"10h", std::nullopt},
        {"#10", std::nullopt},
        // Anything else.
        {"abc", std::nullopt, typed},
        {"12px", std::nullopt},
        {"$1G", std::nullopt},
        {"$G", std::nullopt},
        {"0x1g", std::nullopt},
        {"1.0", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt, typed},
        {"1,000", std::nullopt},
        {" 5x", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
        {"\xEF\xBC\x95", std::nullopt}, // a full-width digit five
        {"5\0"s, std::nullopt},
        {"\0"s "5", std::nullopt},
    };
    return texts;
}
