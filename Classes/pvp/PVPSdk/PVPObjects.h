/*
 * Declares the data the game reads directly and the operations it starts from it. Infos, lobbies
 * and rooms are reference counted through eng::Ref, while a Player has a single owner. The Op
 * methods pass a request on and return an int at once; the outcome reaches the IPVPDelegate. State
 * changes go through the Fill, Refill and On methods instead.
 */
#pragma once
// The SDK's objects: the signed-in player, player infos, lobby and room, and the static
// leaderboard and social operations. They live on the main thread; the game server client that
// made them creates, refreshes and drops them as answers arrive.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PVPRecords.h"
#include "base/Ref.h"

namespace PVPProtobuf {
// Declared here only by name, which keeps the generated protobuf headers out of every file that
// includes this one.
class AppPlayerInfo;
class RoomInfo;
}  // namespace PVPProtobuf
namespace PVPProtobuf_Token {
class AppPlayerInfo;
class User_LoginOrRegister_Response;
class User_AutoLogin_Response;
}  // namespace PVPProtobuf_Token

namespace PVPSdk {

namespace PVP {
class GameServerClient;
}

// Identity of the signed-in account, filled once from either login answer. Its operations are
// static and therefore usable while PVPManager::player is still null.
class Player {
public:
    uint64_t playerId = 0;
    std::string name;
    std::string countryCode;
    int loginType = 0;
    std::string avatar_;
    bool countryCodeChangeable = false;
    // Set by both create functions; the Facebook features of Social check it together with
    // `loginType`.
    bool signedIn = false;

    static Player* create(const PVPProtobuf_Token::User_LoginOrRegister_Response& answer);
    static Player* create(const PVPProtobuf_Token::User_AutoLogin_Response& answer);

    static int OpLoginOrRegister(int loginType, const std::string& account, const std::string& password,
                                 float timeout);
    static int OpAutoLogin();
    static int OpUpdateCommonInfo(const std::string& countryCode, int connectTimeout, int readTimeout);
    static int GetLastLoginType();
    static uint64_t GetLastLoginPlayerId();
    static int OpConnectGameServer() { return 1; }
    static void OpLoginOut() {}
    const std::string& avatar() const { return avatar_; }
};

// Public profile and game record of one player. The same fields can be filled from two separate
// protobuf packages, hence the paired overloads.
class AppPlayerInfo : public eng::Ref {
public:
    uint64_t playerId = 0;
    std::string name;
    std::string avatar;
    int level = 0;
    int64_t score = 0;
    int winTimes = 0;
    int loseTimes = 0;
    // In an UpdateAppPlayerInfoResult a 0 for this or for `customDataNumber` means "no change", so
    // such an update cannot reset them to 0.
    uint32_t number = 0;
    uint32_t customDataNumber = 0;
    StringMap customData;
    std::string countryCode;
    uint32_t appLoginType = 0;

    static AppPlayerInfo* create(const PVPProtobuf::AppPlayerInfo& info);
    static AppPlayerInfo* create(const PVPProtobuf_Token::AppPlayerInfo& info);
    void FillAppPlayerInfo(const PVPProtobuf::AppPlayerInfo& info);
    void FillAppPlayerInfo(const PVPProtobuf_Token::AppPlayerInfo& info);
    // Takes the number, adds the pairs whose keys are new (a known key keeps its value) and
    // removes the deleted keys.
    virtual void OnUpdateCustomData(const PVP::NewCustomData& data);
    // Applies only the fields that the result really carries; to replace the whole record use
    // FillAppPlayerInfo.
    void OnUpdateInfo(const PVP::UpdateAppPlayerInfoResult& result);
};

// The player of this device, the only info object that can send changes. A request leaves the
// fields as they are; they change when OnUpdateInfo or OnUpdateCustomData is applied.
class LocalAppPlayer : public AppPlayerInfo {
public:
    static LocalAppPlayer* create(const PVPProtobuf::AppPlayerInfo& info);
    int OpUpdateAppPlayerCustomData(int commandId, const StringMap* updated, const StringList* deleted,
                                    const StringMap* check, const StringList* notExist, float timeout);
    int OpUpdateAppPlayerInfo(int commandId, int level, int64_t score, int winTimes, int loseTimes,
                              const StringMap* updated, const StringList* deleted, const StringMap* check,
                              const StringList* notExist, float timeout);
    int OpGetServerTime(float timeout);
    // Not owned. Null means the global client from ICM; when set, the client must outlive its use
    // by this object. The same holds for the field in Lobby and Room.
    PVP::GameServerClient* client = nullptr;
};

class Lobby : public eng::Ref {
public:
    int lobbyId = 0;
    std::string name;
    // Starts at -1, which no real count can be, so a fresh lobby differs from one with nobody
    // online.
    int onlineNumber = -1;
    PVP::GameServerClient* client = nullptr;

    int OpMatchOpponent(int standard, int range, int clusterId, double versionId);
    // Only the first five arguments reach the request; `a6` to `a11` are ignored.
    int OpMatchOpponentWithLobbyId(int lobbyId, int standard, int rangeDown, int rangeUp, int waitForMatch,
                                   int a6, int a7, int a8, int a9, int a10, double a11);
    int OpLobbyOnlineNumber(float timeout);
    int OpCancelMatchOpnnent(float timeout);
};

// The joined room with its members, shared custom data and head counts. RefillRoomInfo loads it
// from a full server description, and the On methods then keep it current between such
// descriptions.
class Room : public eng::Ref {
public:
    struct MemberInfo {
        uint64_t playerId = 0;
        uint32_t customDataNumber = 0;
        StringMap customData;
        int category = 0;
        // Members who leave are flagged rather than removed, so walking `members` must test this
        // flag to find those still present.
        bool left = false;
        int clusterId = 0;
        void OnUpdateCustomData(const PVP::NewCustomData& data);
    };

    std::string roomId;
    std::string name;
    int maxFighterNumber = 0;
    // Lowered by markLeft when a member of category 1 leaves; `spectatorNumber` does the same for
    // the others. RefillRoomInfo sets both anew from the server.
    int fighterNumber = 0;
    int maxSpectatorNumber = 0;
    int spectatorNumber = 0;
    bool isOpen = false;
    bool isVisible = false;
    std::map<uint64_t, MemberInfo> members;
    StringMap customData;
    uint32_t customDataNumber = 0;
    // Player ids in the order sent by the server; each refill replaces the whole sequence.
    std::vector<uint64_t> randomSequence;
    double roundServerTime = 0;
    double serverTime = 0;
    PVP::GameServerClient* client = nullptr;

    static Room* Create(const PVPProtobuf::RoomInfo& info);
    void RefillRoomInfo(const PVPProtobuf::RoomInfo& info);
    int OpSendNewMessage(int customCommandId, const std::string& message, int count);
    int OpLeaveRoom(float timeout);
    // The result points into `members` and is null for a player who was never listed; one who left
    // is still found.
    MemberInfo* getMemberInfos(uint64_t playerId);
    virtual void OnOtherMemberLeave(uint64_t playerId);
    void DelMember(uint64_t playerId);
    void OnUpdateCustomData(const PVP::NewCustomData& data);

private:
    void markLeft(MemberInfo& m);
};

// Stateless group of score requests. The plain submit takes one timeout, whereas the HTTP one
// takes separate connect and read timeouts.
class Leaderboard {
public:
    static int OpLeaderboardSubmitScore(const std::string& id, int64_t score, int updateType, int submitMark,
                                        int leagueId, float timeout);
    static int OpLeaderboardSubmitScoreHttp(const std::string& id, int64_t score, int updateType,
                                            int submitMark, int leagueId, int connectTimeout,
                                            int readTimeout);
    static int OpLeaderboardGetList(const std::string& id, int spatial, int time, int offset, int length,
                                    float timeout);
};

// Both functions do nothing unless the current player signed in through Facebook; only the
// screenshot one reports this, by returning false.
class Social {
public:
    static void OpFacebookInviteFriends();
    static bool OpFacebookShareScreenShot();
};

// Saves the running scene as ".png" or ".jpg" and calls `done` with the path; false (with a log
// line) for any other name or when the picture cannot be written.
bool SaveScreenShot(const std::string& fileName, const std::function<void(const std::string& path)>& done);

}  // namespace PVPSdk
