#include "layout/integer_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using layout::IntegerToText;
using layout::ParseInteger;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct ParseCase {
    std::string text;
    std::optional<std::int32_t> expected;
};

void ExpectParses(const std::vector<ParseCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(ParseInteger(c.text), c.expected);
    }
}

TEST(IntegerTextParse, DecimalForms)
{
    ExpectParses({
        {"120", 120},
        {"-15", -15},
        {"+7", 7},
        {"   42", 42},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"+2147483647", kMax},
        {"0000000000000000000000000000002147483647", kMax},
        {"-00000000000000000000000000000002147483648", kMin},
    });
}

TEST(IntegerTextParse, HexadecimalForms)
{
    ExpectParses({
        {"$1F", 31},
        {"x1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"X1F", 31},
        {"  $1F", 31},
        {"$0", 0},
        {"0x0", 0},
        {"$FFFFFFFF", -1},
        {"$ffffffff", -1},
        {"$80000000", kMin},
        {"$7FFFFFFF", kMax},
        {"$00000000000000001", 1},
        {"0x00000000FFFFFFFE", -2},
        {"$aBcDeF", 0xABCDEF},
    });
}

TEST(IntegerTextParse, RejectsOutOfRange)
{
    ExpectParses({
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"+2147483648", std::nullopt},
        {"99999999999999999999999999999999999999999", std::nullopt},
        {"-99999999999999999999999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"0x1FFFFFFFF", std::nullopt},
        {"$123456789", std::nullopt},
    });
}

TEST(IntegerTextParse, RejectsMalformedText)
{
    ExpectParses({
        {"", std::nullopt},
        {" ", std::nullopt},
        {"    ", std::nullopt},
        {"12px", std::nullopt},
        {"-$10", std::nullopt},
        {"+$10", std::nullopt},
        {"-0x10", std::nullopt},
        {"-x10", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        {"x", std::nullopt},
        {"X", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"$-1", std::nullopt},
        {"$ 1", std::nullopt},
        {"$$1", std::nullopt},
        {"0x0x1", std::nullopt},
        {"00x1", std::nullopt},
        {"0$1", std::nullopt},
        {"$1G", std::nullopt},
        {"0x1g", std::nullopt},
        {"42 ", std::nullopt},
        {"$1F ", std::nullopt},
        {"\t42", std::nullopt},
        {"42\t", std::nullopt},
        {"4 2", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"h10", std::nullopt},
        {"10h", std::nullopt},
        {"#10", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
        {std::string("5\0", 2), std::nullopt},
        {std::string("\0" "5", 2), std::nullopt},
    });
}

TEST(IntegerTextFormat, PrintsAsPercentD)
{
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "0"},           {7, "7"},         {-15, "-15"},         {120, "120"},
        {kMax, "2147483647"}, {kMin, "-2147483648"}, {-1, "-1"}, {1000000, "1000000"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(IntegerToText(value), text);
        EXPECT_EQ(ParseInteger(text), value) << "the written text reads back";
    }
}

} // namespace
