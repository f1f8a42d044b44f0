// StrToInt: the texts the Add command's prompts accept as integers, and the
// exact error for those it refuses.
#include "vcl/sysutils.h"

#include "expect_error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

struct Accepted {
    const char *text;
    std::int32_t value;
};

TEST(StrToInt, AcceptedTexts)
{
    const Accepted cases[] = {
        {"5", 5},
        {" 5", 5},
        {"    5", 5},
        {"+5", 5},
        {"-5", -5},
        {"0", 0},
        {"-0", 0},
        {"0005", 5},
        {"$10", 16},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X10", 16},
        {" $10", 16},
        {"$ff", 255},
        {"$Ff", 255},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
        {"$80000000", INT_MIN},
        {"$FFFFFFFF", -1},
        {"$ffffffff", -1},
        {"0xFFFFFFFE", -2},
        {"$0000000010", 16},
    };
    for (const Accepted &c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StrToInt, RefusedTextsNameTheTextAsGiven)
{
    for (const char *text : {"5 ", "", " ", "abc", "2147483648", "-2147483649", "$100000000", "-$10", "1e3", "5.0",
                             "\t5", "+", "-", "$", "$G", "0x", "--5", "+-5", "1,000", " 5x", "\xEF\xBC\x95"}) {
        const String expected = String("'") + text + "' is not a valid integer value";
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(text); }), expected) << '"' << text << '"';
    }
}

TEST(StrToInt, EmptyTextShowsTwoApostrophes)
{
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt(""); }), "'' is not a valid integer value");
}

TEST(IntToStr, WritesPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

TEST(SameText, IgnoresAsciiCaseOnly)
{
    EXPECT_TRUE(SameText("Button1", "BUTTON1"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_FALSE(SameText("Button1", "Button"));
    EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));
    // "@" and "[" border the capital letters; they must not fold.
    EXPECT_FALSE(SameText("@", "`"));
    EXPECT_FALSE(SameText("[", "{"));
}

TEST(WrapArithmetic, WrapsAroundInsteadOfOverflowing)
{
    EXPECT_EQ(WrapAdd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(WrapSub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(WrapAdd(-5, 32), 27);
    EXPECT_EQ(WrapSub(INT_MAX, INT_MIN), -1);
}

} // namespace
