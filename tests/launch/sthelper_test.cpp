/*
 * Checks STHelper's text functions on plain values, without a launch or a scene: numbers read out
 * of text, thousands separators and URL encoding.
 */
#include "common/STHelper.h"

#include <gtest/gtest.h>

#include <string>

TEST(STHelperText, NumbersFromText) {
    struct Case {
        const char* text;
        int expected;
    };
    // Digits are joined across the whole text, so "a1b2c3" gives 123. Empty text gives 1, while
    // text without digits gives 0.
    const Case cases[] = {
        {"", 1},         {"btn_club_golden", 0},         {"btn_club_9", 9}, {"Button_7", 7},
        {"a1b2c3", 123}, {"99999999999999", 2147483647},  // saturates instead of overflowing
    };
    for (const auto& c : cases) EXPECT_EQ(STHelper::getNumFromString(c.text), c.expected) << c.text;
    EXPECT_FLOAT_EQ(STHelper::getFloatNumFromString(""), 1.0f);
    EXPECT_FLOAT_EQ(STHelper::getFloatNumFromString("US$4.99"), 4.99f);
    EXPECT_FLOAT_EQ(STHelper::getFloatNumFromString("abc"), 0.0f);
}

TEST(STHelperText, ThousandsSeparators) {
    struct Case {
        int value;
        const char* expected;
    };
    // Groups of three count from the right; 999 and 100000 fill their first group, which must not
    // bring a leading comma.
    const Case cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}};
    for (const auto& c : cases)
        EXPECT_EQ(STHelper::convertIntToStringWithSeperateChar(c.value, ","), c.expected);
    EXPECT_EQ(STHelper::removeCharFromString("1,234,567", ','), "1234567");
}

TEST(STHelperText, UrlEncodingRoundTrips) {
    EXPECT_EQ(STHelper::UrlEncode("a b&c"), "a+b%26c");
    EXPECT_EQ(STHelper::UrlEncode("-._~Az09"), "-._~Az09");
    // Encoding works byte by byte: the two UTF-8 bytes of one letter become two escapes.
    EXPECT_EQ(STHelper::UrlEncode("\xc3\xa9/"), "%C3%A9%2F");
    EXPECT_EQ(STHelper::UrlDecode("a+b%26c%zz%4"), "a b&c%zz%4");  // broken escapes pass through
    std::string all;
    // Covers every byte value, the zero byte included.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(STHelper::UrlDecode(STHelper::UrlEncode(all)), all);
    EXPECT_EQ(STHelper::ToHex(11), 'B');
    EXPECT_EQ(STHelper::FromHex('b'), 11);
    EXPECT_EQ(STHelper::FromHex('g'), -1);
}
