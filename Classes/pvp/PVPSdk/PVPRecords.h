#pragma once
// Records handed to the delegate; valid only during the call.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PVPSdk {

using StringMap = std::map<std::string, std::string>;
using StringList = std::vector<std::string>;

struct PlayerMiniInfo {
    uint64_t playerId = 0;
    std::string name;
    std::string avatar;
    int level = 0;
};

namespace PVP {

enum LoginType { LoginType_Account = 1, LoginType_Guest = 2, LoginType_Facebook = 3 };
enum SpatialDimension { SpatialDimension_League = 4 };
enum TimeDimension { TimeDimension_ThisWeek = 1, TimeDimension_LastWeek = 3 };
enum UpdateCustomDataRange { UpdateCustomDataRange_Replace = 1, UpdateCustomDataRange_Merge = 2 };

// Leaderboard scores are kept in 0 .. 2^31 - 1 everywhere: the TCP and HTTP submits refuse a
// score outside that range (it would read back negative from the signed fields of the answers).
inline constexpr int64_t kMaxScore = 2147483647;

struct NewCustomData {
    uint64_t playerId = 0;
    uint32_t customDataNumber = 0;
    int commandId = 0;
    int updateRange = 0;
    double roundServerTime = -1;
    double serverTime = -1;
    StringMap updated;
    StringList deleted;
};

struct UpdateAppPlayerInfoResult {
    int level = -1;
    int64_t score = -1;
    int winTimes = -1;
    int loseTimes = -1;
    uint32_t number = 0;
    uint32_t customDataNumber = 0;
    int commandId = 0;
    StringMap updated;
    StringList deleted;
};

struct RoomNewMessage {
    uint64_t sender = 0;  // the local player's whole id
    int customCommandId = 0;
    std::string message;
};

struct LeaderboardMemberinfo {
    uint64_t playerId = 0;
    std::string name;
    std::string avatar;
    int score = 0;
    std::string countryCode;
    int level = 0;
    int winTimes = 0;
    int loseTimes = 0;
    uint32_t order = 0;
    std::string playerInfoAccessToken;
};

struct LeaderboardData {
    std::string id;
    int spatialDimension = 0;
    int timeDimension = 0;
    std::vector<LeaderboardMemberinfo> members;
    int offset = 0;
    int nextOffset = 0;
    int remainingTime = 0;
    int leagueId = -1;
};

struct SocialFriend {
    uint64_t playerId = 0;
    std::string facebookUid;
    std::string name;
    std::string avatar;
    int source = 0;
    bool installed = false;
    std::string playerInfoAccessToken;
    int score = 0;
    int level = 0;
    int winTimes = 0;
    int loseTimes = 0;
};

struct SocialStranger {
    uint64_t playerId = 0;
    std::string name;
    std::string avatar;
};

}  // namespace PVP
}  // namespace PVPSdk
