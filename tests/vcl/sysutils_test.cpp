// StrToInt: the texts the Add command's prompts accept as integers, and the
// exact error for those it refuses.
#include "vcl/sysutils.h"

#include "expect_error.h"
#include "integer_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// Each case holds either an expected number or none. With none, the message has to carry the text
// unchanged between the apostrophes, and it ends without a full stop.
TEST(StrToInt, ReadsTheIntegerTextSyntaxAndNamesARefusedTextAsGiven)
{
    for (const IntegerText &c : IntegerTexts()) {
        SCOPED_TRACE("\"" + c.text + "\"");
        if (c.value)
            EXPECT_EQ(StrToInt(c.text), *c.value);
        else
            EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(c.text); }),
                      "'" + c.text + "' is not a valid integer value");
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
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

TEST(SameText, IgnoresAsciiCaseOnly)
{
    EXPECT_TRUE(SameText("Button1", "BUTTON1"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_FALSE(SameText("Button1", "Button"));
    // These are the UTF-8 bytes of é and É. They differ only in the last byte, by 0x20, as ASCII
    // letter pairs do, so folding without a range check would match them.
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
    // The true difference is 2^32 - 1, which is -1 modulo 2^32.
    EXPECT_EQ(WrapSub(INT_MAX, INT_MIN), -1);
}

} // namespace
