/*
 * Checks platform::ParseSettingNumber against tables of text and the int32 it must give: the
 * leading decimal number after whitespace, cut toward zero, or 0 when none starts the text, or the
 * nearest limit when the value does not fit.
 */
#include "platform/system/SettingNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct NumberCase {
    const char* text;
    int32_t expected;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Exponents apply before the cut: "2.5E+2" is 250, and "15e-1" is 1.5, which becomes 1; an
// exponent with no digits, as in "1e" or "1e+", is ignored, leaving 1.
TEST(SettingNumber, ReadsTheLeadingDecimalNumberTruncatedTowardZero) {
    const NumberCase cases[] = {
        {"0", 0},          {"1", 1},           {"2.9", 2},           {"2.7", 2},         {"-0.5", 0},
        {"-2.9", -2},      {"+3", 3},          {" 1", 1},            {"\t\r\n 7", 7},    {"   1   ", 1},
        {"12abc", 12},     {"5.", 5},          {".5", 0},            {"1e3", 1000},      {"2.5E+2", 250},
        {"1e", 1},         {"1e+", 1},         {"15e-1", 1},         {"007", 7},         {"1.2.3", 1},
        {"9200", 9200},    {"-200", -200},     {"3,5", 3},           {"2147483647", kMax},
        {"-2147483648", kMin},
    };
    // Each failure prints its quoted text, so the failing row is named.
    for (const NumberCase& c : cases) EXPECT_EQ(platform::ParseSettingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SettingNumber, TextWithoutADecimalNumberGivesZero) {
    for (const char* text : {"", "   ", "abc", "-", "+", ".", "-.", "e5", "0x5", "0x10", "0X1F", "inf", "-inf",
                             "nan", "infinity", "ON", "TRUE", "\xE4\xF6"})
        EXPECT_EQ(platform::ParseSettingNumber(text), 0) << '"' << text << '"';
}

// Saturation follows the whole value, so "2147483647.99" still gives kMax, while a vanishing
// exponent or a zero mantissa gives 0 rather than a limit.
TEST(SettingNumber, ValuesBeyondThe32BitRangeSaturate) {
    const NumberCase cases[] = {
        {"2147483648", kMax},  {"99999999999999999999999", kMax}, {"1e10", kMax},  {"1e99999999999", kMax},
        {"-2147483649", kMin}, {"-1e300", kMin},                  {"1e-999999", 0}, {"0e999999", 0},
        {"2147483647.99", kMax},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(platform::ParseSettingNumber(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
