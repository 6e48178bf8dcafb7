#pragma once
// Reading the replies of the cloud-save service: the error code every reply carries and the saved
// progress of a query reply. Pure text functions, no state.
//
// A query reply lists its fields as "name":value, numbers unquoted and followed by a comma, the
// irons and stars quoted:
//   {"errCode":0,...,"data":{"cur_level":3,"data1":5000,"data2":2,"data3":4,
//    "data6":"2130405060708090","data11":"3312","update_time":"..."}}
// Fields are found by their whole quoted name, so "data11" is never taken for "data1".
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cloud {

// The number after the first "errCode", cut from the next ':' to the following ',' (or the end
// of the text); nullopt when there is no "errCode" or no number there.
std::optional<int> errorCode(const std::string& reply);

struct GameInfo {
    int passedCourses = 0;  // cur_level
    int gold = 0;           // data1
    int goldenClubs = 0;    // data2
    int undos = 0;          // data3
    // data6: whether the iron of each number 2..9 is owned (index 0 is the 2-iron).
    std::array<bool, 8> irons{};
    std::vector<int> stars;  // data11: the stars of course 1, 2, ...
};

// The progress of a query reply; nullopt with `error` naming the first field that is missing,
// not what the service sends or beyond what the game can hold (ValueBounds.h): cur_level from 0
// to `maxCourses`; gold, golden clubs and undos from 0 to their bounds; data6 exactly the eight
// pairs "21".."91" with 0 or 1 after each club number; data11 exactly one digit 0 to 3 per passed
// course ("0" when none is passed); an "update_time".
std::optional<GameInfo> readGameInfo(const std::string& reply, int maxCourses, std::string& error);

}  // namespace cloud
