#include "shell/cell_compare.h"

#include <gtest/gtest.h>

namespace {

TEST(CellCompare, TypedRules) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"9", "B", -1},                // hexadecimal 9 < 11
        {"B", "10", -1},               // hexadecimal 11 < 16
        {"1.5", "9", -1},              // decimal
        {"1.5", "B", -1},              // text: "1" < "B"
        {"-5", "3", 1},                // a minus sign wraps modulo 2^32
        {"100000000", "FFFFFFFFF", 0}, // both too large: 0xFFFFFFFF
        {"0x1F", "20", -1},            // 31 < 32
        {"12%", "3%", 1},              // decimal with a final percent sign
        {"12%", "abc", -1},            // text
        {"2004-5-1", "2004-12-1", -1}, // dates
        {"2004/12/1 8:00", "2004/12/1 7:59:59", 1},
        {"2004-2-30", "2004-12-1", 1}, // no such day: compared as text ("2" > "1")
        {"", "a", -1},
        {"b", "b", 0},
        {"\xB0\xA1", "a", 1}, // bytes compare as unsigned values
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareCellTexts(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareCellTexts(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(CellCompare, WhatCountsAsWhichType) {
    EXPECT_EQ(ParseHexCell("  ff"), 255u);
    EXPECT_FALSE(ParseHexCell(""));
    EXPECT_FALSE(ParseHexCell("0x"));
    EXPECT_FALSE(ParseHexCell("1.5"));
    EXPECT_FALSE(ParseHexCell("12 "));
    EXPECT_EQ(ParseDecimalCell("-2.5e1"), -25.0);
    EXPECT_FALSE(ParseDecimalCell("5%%"));
    EXPECT_FALSE(ParseDecimalCell("inf"));
    EXPECT_FALSE(ParseDecimalCell("1.2.3"));
    EXPECT_TRUE(ParseDateCell("8:05"));
    EXPECT_FALSE(ParseDateCell("25:00"));
    EXPECT_FALSE(ParseDateCell("2004-13-1"));
}

} // namespace
