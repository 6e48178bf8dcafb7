// Reading the cloud-save service's replies: the error code and the saved progress.
#include <gtest/gtest.h>

#include "platform/CloudReply.h"

namespace {

// Handed to the reader as the upper limit for cur_level: 4 is accepted and 11 is refused.
constexpr int kCourses = 10;  // the course table's size in these replies

// The rejection cases are made by editing this text, so the pieces they replace must stay in it
// literally.
const std::string kReply =
    "{\"errCode\":0,\"errMsg\":\"success\",\"data\":{\"cur_level\":4,\"data1\":5000,\"data2\":2,\"data3\":7,"
    "\"data6\":\"2130405160708091\",\"data11\":\"3312\",\"update_time\":\"2026-12-23 10:00:00\"}}";

// An unreadable reply gives nullopt and not 0, because 0 is the success code and an error page
// must not pass for a success.
TEST(CloudReply, ErrorCodeIsTheNumberAfterTheFirstErrCode) {
    const struct {
        const char* reply;
        std::optional<int> code;
    } cases[] = {
        {"{\"errCode\":0,\"errMsg\":\"ok\"}", 0},
        {"{\"errCode\":1005,\"errMsg\":\"no data\"}", 1005},
        {"{\"errCode\":0}", 0},                                       // nothing after it but the brace
        {"{\"errCode\":1005,\"x\":1}{\"errCode\":0,\"y\":2}", 1005},  // two replies: the first one's
        {"<html>Service temporarily unavailable</html>", std::nullopt},
        {"{\"errCode\":,\"errMsg\":\"\"}", std::nullopt},
        {"{\"errCode\":\"zero\",}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cloud::errorCode(c.reply), c.code) << c.reply;
}

TEST(CloudReply, ReadsEveryFieldOfAQueryReply) {
    std::string error;
    auto info = cloud::readGameInfo(kReply, kCourses, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->passedCourses, 4);
    EXPECT_EQ(info->gold, 5000);
    EXPECT_EQ(info->goldenClubs, 2);
    EXPECT_EQ(info->undos, 7);
    // data6 is eight pairs of club number and owned flag, clubs 2 to 9 in order: 21 30 40 51 60 70
    // 80 91 sets clubs 2, 5 and 9, which are indexes 0, 3 and 7.
    EXPECT_EQ(info->irons, (std::array<bool, 8>{true, false, false, true, false, false, false, true}));
    // One digit per passed course, so cur_level 4 goes with the four digits of "3312".
    EXPECT_EQ(info->stars, (std::vector<int>{3, 3, 1, 2}));
}

TEST(CloudReply, AFieldIsFoundByItsWholeName) {
    // "data11" listed before "data1" is not read as gold.
    std::string error;
    // The stars also come before cur_level here, so checking their count against it cannot depend
    // on the order of the fields. An update_time of "x" passes: its content is not checked.
    auto info = cloud::readGameInfo(
        "{\"errCode\":0,\"data\":{\"data11\":\"3312\",\"cur_level\":4,\"data1\":5000,\"data2\":2,\"data3\":7,"
        "\"data6\":\"2130405160708091\",\"update_time\":\"x\"}}",
        kCourses, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->gold, 5000);
    EXPECT_EQ(info->stars.size(), 4u);
}

TEST(CloudReply, ARepliesOutsideTheServiceFormatIsRejectedNamingTheField) {
    // Edits a copy of the good reply at the first match. A `what` that is not in it makes replace
    // throw std::out_of_range. Keeping the quotes in "\"data1\"" stops it from matching data11.
    auto with = [](const std::string& what, const std::string& by) {
        std::string s = kReply;
        s.replace(s.find(what), what.size(), by);
        return s;
    };
    // Each case changes one place, and `names` is the field the error must mention. That need not
    // be the edited one: with cur_level 0 the untouched "3312" is what no longer fits, so data11
    // is named. 2147483647 still fits an int, so its refusal shows that the limits are the game's
    // and not the type's.
    const struct {
        std::string reply;
        const char* names;
    } cases[] = {
        {with("\"update_time\"", "\"updated\""), "update_time"},
        {with("\"data1\":5000", "\"data1\":\"5000\""), "data1"},
        {with("\"data1\":5000", "\"data1\":99999999999"), "data1"},
        {with("\"cur_level\":4", "\"cur_level\":-4"), "cur_level"},
        {with("\"data3\":7,", "\"data3\":7}"), "data3"},
        {with("2130405160708091", "21304051607080"), "data6"},  // no 9-iron
        {with("\"2130405160708091\"", "2130405160708091"), "data6"},
        {with("3312", "33a2"), "data11"},
        {with("3312", "3342"), "data11"},
        {with("\"3312\"", "\"\""), "data11"},
        // Beyond what the game can hold, or not of the exact form.
        {with("\"cur_level\":4", "\"cur_level\":2147483647"), "cur_level"},
        {with("\"cur_level\":4", "\"cur_level\":11"), "cur_level"},  // more than the courses
        {with("\"data1\":5000", "\"data1\":2147483647"), "data1"},
        {with("\"data2\":2", "\"data2\":-1"), "data2"},
        {with("\"data2\":2", "\"data2\":two"), "data2"},
        {with("\"data3\":7", "\"data3\":2147483647"), "data3"},
        {with("\"data3\":7", "\"data3\":-7"), "data3"},
        {with("2130405160708091", "2130405160708091999"), "data6"},  // longer than eight irons
        {with("2130405160708091", "2130405160708092"), "data6"},     // owned neither 0 nor 1
        {with("2130405160708091", "3021405160708091"), "data6"},     // out of order
        {with("3312", std::string(2'000'000, '3')), "data11"},       // a star per course, no more
        {with("3312", "331"), "data11"},
        {with("\"cur_level\":4", "\"cur_level\":0"), "data11"},  // none passed: "0" alone
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        // The cut keeps the two-million-digit case from flooding the failure output.
        EXPECT_FALSE(cloud::readGameInfo(c.reply, kCourses, error)) << c.reply.substr(0, 200);
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
}

}  // namespace
