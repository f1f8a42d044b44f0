/*
 * Checks the conversion between 32-bit integers and text both ways: ParseInteger against a shared
 * table of texts, IntegerToText against known decimal strings that must also parse back.
 */
#include "layout/integer_text.h"

#include "integer_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using layout::IntegerToText;
using layout::ParseInteger;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(IntegerTextParse, ReadsEachTextAsItsValueOrRefusesIt)
{
    for (const IntegerText &c : IntegerTexts()) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(ParseInteger(c.text), c.value);
    }
}

TEST(IntegerTextFormat, PrintsAsPercentD)
{
    // The size of kMin is 2147483648, one more than kMax, so a formatter that negates in 32 bits
    // before printing digits would overflow on it.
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
