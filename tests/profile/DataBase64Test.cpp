#include <gtest/gtest.h>

#include <string>

#include "manager/DataBase64.h"

namespace {
struct Vector {
    std::string bytes;
    std::string text;
};

TEST(DataBase64Test, EncodesAndDecodesTheStandardVectors) {
    const Vector vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"-5", "LTU="},
        {"10000", "MTAwMDA="},
        {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(DataBase64::share()->saveData(v.bytes), v.text) << v.text;
        EXPECT_EQ(DataBase64::share()->parseData(v.text), v.bytes) << v.text;
    }
}

TEST(DataBase64Test, DecodingStopsAtPaddingOrAForeignCharacterAndDropsALoneTrailingCharacter) {
    const Vector cases[] = {
        {"f", "Zg==Zm9v"},      // data after the padding is ignored
        {"foo", "Zm9v*Zm9v"},   // a character outside the alphabet ends the data
        {"foo", "Zm9v\nZm9v"},  // so does a line break
        {"foob", "Zm9vYg"},     // 2 trailing characters: 1 byte
        {"fooba", "Zm9vYmE"},   // 3 trailing characters: 2 bytes
        {"foo", "Zm9vY"},       // a lone trailing character gives nothing
        {"", "=Zm9v"},         {"", "Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(DataBase64::share()->parseData(c.text), c.bytes) << c.text;
}

TEST(DataBase64Test, NullBytesEncodeToNothing) {
    EXPECT_EQ(DataBase64::share()->saveData(nullptr, 4), "");
}
}  // namespace
