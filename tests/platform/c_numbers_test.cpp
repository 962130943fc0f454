#include "platform/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace platform;

namespace {

TEST(CNumbersTest, AtolReadsDecimalPrefixAndWraps) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"  -12abc", -12},
        {"\t\r\n+7", 7},
        {"abc", 0},
        {"", 0},
        {"85.5", 85},
        {"- 5", 0},
        {"--5", 0},
        {"0x1A", 0},
        {"4294967297", 1},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"4294967295", -1},
        {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAtol(c.text), c.expected) << c.text;
}

TEST(CNumbersTest, AtofIsDecimalOnly) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {" 1.5", 1.5}, {"-2.25x", -2.25}, {".5", 0.5},  {"5.", 5.0},  {"1e3", 1000.0}, {"1e", 1.0},
        {"1e+", 1.0},  {"2E-2", 0.02},    {"nan", 0.0}, {"inf", 0.0}, {"0x10", 0.0},   {".", 0.0},
        {"-", 0.0},    {"", 0.0},         {"+3", 3.0},  {"1,5", 1.0}, {"1e-400", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CAtof(c.text), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(CAtof("1e400")));
}

TEST(CNumbersTest, FormatFixed6) {
    EXPECT_EQ(FormatFixed6(1234.5), "1234.500000");
    EXPECT_EQ(FormatFixed6(-0.25), "-0.250000");
    EXPECT_EQ(FormatFixed6(0.0000004), "0.000000");
    EXPECT_EQ(FormatFixed6(1e20), "100000000000000000000.000000");
}

TEST(CNumbersTest, IgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatFixed6(1.5), "1.500000");
    EXPECT_DOUBLE_EQ(CAtof("1.5"), 1.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
