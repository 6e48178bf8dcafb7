#pragma once
// The centre of the SDK: sign-in over HTTP, the TCP transport opened after every login, the
// requests of the game server, and the hand-off of everything that arrives, on any thread, to the
// delegate on the main thread (Update, every 0.03 s on the engine scheduler while there is work).
#include <google/protobuf/message.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "AutoLoginInfo.h"
#include "Config.h"
#include "HttpProtocol.h"
#include "MessageId.h"
#include "PVPManager.h"
#include "ProtoEventArgs.h"
#include "SocketClientAgent.h"

namespace PVPSdk::PVP {

struct TcpRequestTimeoutChecker {
    int requestId = 0;
    int responseTypeId = 0;
    double deadline = 0;
    std::unique_ptr<google::protobuf::Message> request;  // room messages only
};

struct HttpProtoEventArgs {
    int kind = 0;
    int outcome = 0;
    int errorCode = -1;
    std::unique_ptr<google::protobuf::Message> message;
};

struct FrameHandlers;

class GameServerClient : public eng::Ref {
public:
    // The game's client: the manager singleton and the stored sign-in record.
    GameServerClient();
    // A client of its own (tests playing several clients in one process); `schedule` false leaves
    // the calls of Update to the caller.
    GameServerClient(PVPManager* manager, AutoLoginInfo* autoLogin, bool schedule);
    ~GameServerClient() override;

    // Sign-in and connection.
    int LoginOrRegister(int loginType, const std::string& account, const std::string& password,
                        float timeout);
    void FacebookLoginSuccessful(const char* token, int tokenLength, const char* userId, int userIdLength,
                                 int64_t expires);
    void FacebookLoginFailed();
    int AutoLogin();
    int ConnectServer() { return 0; }
    void OnPause();
    // Closes the transport and waits for its threads (at process exit).
    void Shutdown();
    void OnResume();
    // Scheduled on the main thread (every 0.03 s) only while the line is open, a request is
    // awaited or something handed over waits: a client at rest wakes nobody.
    void Update(float dt);
    bool isUpdating() const;

    // TCP requests: 0 without sending when the line is not ready (or the arguments send nothing).
    int GetServerTime(float timeout);
    int SendNewMessage(int customCommandId, const std::string& message, int count, int targetType,
                       float timeout);
    int LeaveRoom(float timeout);
    int UpdateRoomCustomData(int commandId, int range, const StringMap* updated, const StringList* deleted,
                             const StringMap* check, const StringList* notExist, int updateServerTime,
                             float timeout);
    int MatchOpponent(int lobbyId, int standard, int range, int waitForMatch, int clusterId, int versionId,
                      float timeout);
    int MatchOpponentWithRange(int lobbyId, int standard, int rangeDown, int rangeUp, int waitForMatch,
                               int a6, int a7, int a8, int clusterId, int versionId, float timeout);
    int CancelMatchOpnnent(float timeout);
    int LobbyGetOnlineNumber(float timeout);
    int UpdateAppPlayerCustomData(int commandId, const StringMap* updated, const StringList* deleted,
                                  const StringMap* check, const StringList* notExist, float timeout);
    int UpdateAppPlayerInfo(int commandId, int level, int64_t score, int winTimes, int loseTimes,
                            const StringMap* updated, const StringList* deleted, const StringMap* check,
                            const StringList* notExist, float timeout);
    int LeaderboardSubmitScore(const std::string& id, int64_t score, int updateType, int submitMark,
                               int leagueId, float timeout);
    int SocialGetFriendList(float timeout);
    int SocialSubmitChallenge(uint64_t playerId, int lobbyId, float timeout);
    int SocialTakeUpChallenge(const std::string& key, bool accept, float timeout);
    int SocialCancelChallenge(const std::string& key, float timeout);
    int SocialAddFriend(uint64_t playerId, float timeout);
    int SocialAcceptFriend(uint64_t playerId, bool agree, float timeout);
    int SocialGetFriendNeedDetermined(float timeout);

    // HTTP requests.
    int PlayerUpdateCommonInfo(const std::string& countryCode, int connectTimeout, int readTimeout);
    int LeaderboardGetList(const std::string& id, int spatial, int time, float timeout);
    int LeaderboardGetListPage(const std::string& id, int spatial, int time, int offset, int length,
                               float timeout);
    int LeaderboardSubmitScoreHttpOp(const std::string& id, int64_t score, int updateType, int submitMark,
                                     int leagueId, int connectTimeout, int readTimeout);
    int SocialSearchStranger(const std::string& search, float timeout);
    int SocialGetAppPlayerInfo(const std::string& accessToken, float timeout);

    // Hand-off entry points (any thread).
    // The SDK keeps its historical names for its internal entry points.
    void _OnNewProtoEventReveive(ProtoEventArgs* event);  // NOLINT(bugprone-reserved-identifier)
    void _OnHttpResponse(                                 // NOLINT(bugprone-reserved-identifier)
        int kind, int outcome, int errorCode, google::protobuf::Message* message);

    PVPManager* manager() const { return manager_; }
    AutoLoginInfo* autoLoginInfo() const { return autoLogin_; }
    SocketClientAgent* agent() const { return agent_.get(); }
    // Transport pauses for every connection made from now on (tests shorten them).
    void SetTransportTiming(const SocketClientAgent::Timing& timing);
    // The engine clock of the deadlines (seconds); tests may drive their own.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    size_t awaitedCount() const { return awaited_.size(); }
    bool isAwaiting(int requestId) const { return awaited_.count(requestId) != 0; }
    // The next request id: the counter moves on, wrapping at 65535, past every id still awaited.
    uint16_t NextRequestId();
    void SetRequestCounter(uint16_t value) { requestCounter_ = value; }
    const std::string& secretKey() const { return secretKey_; }

private:
    void init();
    int sendTcp(MessageId type, const google::protobuf::Message* message, MessageId responseType,
                float timeout, std::unique_ptr<google::protobuf::Message> keep = nullptr);
    void postHttp(AbstractHttpProtocol* request, int kind, bool withToken, int connectTimeout,
                  int readTimeout);
    void _LoginOrRegister(  // NOLINT(bugprone-reserved-identifier)
        int loginType, const std::string& account, const std::string& password,
        const std::string& facebookToken, int64_t expires, const std::string& guestToken);
    void makeAgent();
    void connectTo(int reason);
    void takeFrame(ProtoEventArgs* event);  // with frameMutex_ held
    bool needsUpdate();
    // Makes sure Update runs soon (any thread).
    void wake();
    // Hands a received frame to the handler of its id's family (GameServerClientHandlers.cpp).
    friend struct FrameHandlers;
    void dispatch(ProtoEventArgs& ev, TcpRequestTimeoutChecker* checker);
    void handleHttp(HttpProtoEventArgs& ev);
    void onLoginAnswer(int err, google::protobuf::Message* message);
    void onAutoLoginAnswer(int err, google::protobuf::Message* message);
    void onCheckToken(ProtoEventArgs& ev);
    void refreshPlayerInfos(const google::protobuf::RepeatedPtrField<PVPProtobuf::AppPlayerInfo>& infos);
    void remakeRoom(const PVPProtobuf::RoomInfo& info);
    double now() const;
    IPVPDelegate* delegate() const { return manager_->GetDelegate(); }

    PVPManager* manager_;
    AutoLoginInfo* autoLogin_;
    bool scheduled_ = false;
    std::atomic<bool> updating_{false};  // Update is scheduled, or about to be
    uint16_t requestCounter_ = 1;
    eng::RefPtr<LoginToken> token_;
    std::string address_;
    int port_ = 0;
    std::string secretKey_;
    float facebookTimeout_ = 0;
    std::map<int, std::unique_ptr<TcpRequestTimeoutChecker>> awaited_;
    std::unique_ptr<SocketClientAgent> agent_;
    std::unique_ptr<SocketClientAgent::Timing> timing_;
    std::mutex frameMutex_;
    std::list<ProtoEventArgs*> frames_;
    std::mutex httpMutex_;
    std::list<HttpProtoEventArgs*> https_;
    bool resume_ = false;
    float sweepTime_ = 0;
    std::function<double()> clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ICM {
public:
    static GameServerClient* GetGameServerClient();
    static bool GameServerClientIsExist();
};

}  // namespace PVPSdk::PVP
