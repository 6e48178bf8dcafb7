/*
 * Runs a player's session with the game server: an HTTP sign-in yields a player, token, key and
 * address, and the socket line is then opened with them. Socket frames and HTTP answers may arrive
 * on other threads, so they are only queued there, under a mutex for each list, and Update applies
 * them on the main thread, HTTP answers first. Socket requests go through sendTcp, which records
 * an entry in awaited_ that Update pairs with the answer by request id. They are refused until the
 * token has been accepted, so a sign-in has to come first; HTTP requests go through postHttp and
 * do not need the line.
 */
#include "GameServerClient.h"

#include <algorithm>

#include "MessageId.h"
#include "PVPLogger.h"
#include "PVPPlatform.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"
#include "base/MainThreadQueue.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace PVPSdk::PVP {

namespace {
PVPLogger* logger() {
    return PVPLogger::getInstance();
}

// Answer ids that are matched to the request awaiting them.
constexpr MessageId kAwaitedResponseIds[] = {MessageId::LobbyAwaited204,
                                             MessageId::LobbyAwaited202,
                                             MessageId::LobbyCancelMatchResponse,
                                             MessageId::RoomLeaveResponse,
                                             MessageId::RoomMemberCustomDataResponse,
                                             MessageId::RoomCustomDataResponse,
                                             MessageId::RoomNewMessageAwaited,
                                             MessageId::Unread304,
                                             MessageId::PlayerCustomDataResponse,
                                             MessageId::PlayerInfoResponse,
                                             MessageId::LeaderboardListAwaited,
                                             MessageId::LeaderboardSubmitResponse,
                                             MessageId::RoomNewMessageResponse,
                                             MessageId::LobbyMatchResponse,
                                             MessageId::ServerTimeResponse};
// A linear search over the short table. For an id that is not listed, Update leaves awaited_ alone
// and dispatches the frame with a null checker.
bool isAwaitedResponse(int id) {
    return std::find(std::begin(kAwaitedResponseIds), std::end(kAwaitedResponseIds),
                     static_cast<MessageId>(id)) != std::end(kAwaitedResponseIds);
}

// T can be any generated message with a string key and value. The elements made by Add belong to
// the repeated field, so nothing has to be freed here.
template <typename T>
void fillPairs(google::protobuf::RepeatedPtrField<T>* out, const StringMap* pairs) {
    // A null map means the caller has nothing for this field, which then stays empty in the
    // request.
    if (!pairs) return;
    for (const auto& [k, v] : *pairs) {
        auto* p = out->Add();
        p->set_key(k);
        p->set_value(v);
    }
}
void fillKeys(google::protobuf::RepeatedPtrField<std::string>* out, const StringList* keys) {
    if (!keys) return;
    for (const auto& k : *keys) *out->Add() = k;
}
}  // namespace

GameServerClient::GameServerClient()
    : GameServerClient(PVPManager::GetInstance(), AutoLoginInfo::GetInstanec(), true) {}

// The manager and the sign-in record are borrowed: the destructor does not delete them, so both
// must outlive the client.
GameServerClient::GameServerClient(PVPManager* manager, AutoLoginInfo* autoLogin, bool schedule)
    : manager_(manager), autoLogin_(autoLogin), scheduled_(schedule) {
    logger();  // made here, on the main thread
}

namespace {
constexpr const char* kUpdateKey = "GameServerClient::Update";
}

// Reads agent_ and awaited_ without a lock, so it belongs on the main thread. The two queue
// mutexes are taken one after the other and never together, which rules out a lock-order deadlock
// with the threads that fill the queues.
bool GameServerClient::needsUpdate() {
    if ((agent_ && agent_->IsRunning()) || !awaited_.empty()) return true;
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        if (!frames_.empty()) return true;
    }
    std::lock_guard<std::mutex> lock(httpMutex_);
    return !https_.empty();
}

void GameServerClient::wake() {
    // The exchange lets just one of several simultaneous callers post the timer; the others find
    // the flag already true and return. A client whose owner calls Update itself never gets a
    // timer.
    if (!scheduled_ || updating_.exchange(true)) return;
    // From any thread: the timer is set on the main thread, at the start of the next frame.
    std::weak_ptr<bool> alive = alive_;
    // The closure can run after the client has been destroyed, so it tests the weak flag before it
    // touches this.
    eng::MainThreadQueue::instance().post([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { Update(dt); }, this, 0.03f,
                                                               false, kUpdateKey);
    });
}

bool GameServerClient::isUpdating() const {
    return eng::Director::getInstance()->getScheduler()->isScheduled(kUpdateKey, this);
}

// The order matters. The flag falls first, so that posted closures and late HTTP answers turn
// back. The agent goes before the queues are freed, because its callback still adds to frames_
// while its threads run.
GameServerClient::~GameServerClient() {
    *alive_ = false;
    if (scheduled_) eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    agent_.reset();
    for (auto* e : frames_) delete e;
    for (auto* e : https_) delete e;
}

// sendTcp sets deadlines with this clock and the sweep in Update compares them with it, so
// swapping the clock while requests are awaited shifts when they expire.
double GameServerClient::now() const {
    return clock_ ? clock_() : eng::Director::getInstance()->getTotalTime();
}

void GameServerClient::SetTransportTiming(const SocketClientAgent::Timing& timing) {
    // A copy is kept because the agent may not exist yet; makeAgent applies it to an agent created
    // later.
    timing_ = std::make_unique<SocketClientAgent::Timing>(timing);
    if (agent_) agent_->SetTiming(timing);
}

// The counter moves before it is returned, so a new client, starting at 1, hands out 2 first. HTTP
// requests draw from the same counter, though they are not entered in awaited_.
uint16_t GameServerClient::NextRequestId() {
    // Wrapping at 65535 onto 0; an id whose answer is still awaited is never given out twice.
    for (int tries = 0; tries < 65536; ++tries) {
        // The sum is computed as int, and the cast brings 65536 back to 0. If 0 is still awaited,
        // the next turn tries 1.
        requestCounter_ = static_cast<uint16_t>(requestCounter_ + 1);
        if (awaited_.count(requestCounter_) == 0) break;
    }
    return requestCounter_;
}

// ---------------------------------------------------------------- hand-off

void GameServerClient::_OnNewProtoEventReveive(ProtoEventArgs* event) {
    // Takes ownership of the event: it goes into frames_ and is deleted after dispatch, or earlier
    // when the queue is purged.
    if (event->messageTypeId != toInt(MessageId::Unread11)) {
        char line[96];
        // Two numbers of up to 11 characters and 40 characters of text make 62, plus the
        // terminator, which fits the 96 bytes.
        std::snprintf(line, sizeof line, "ProtoEventArgs.errorCode %d messageTypeId %d", event->errorCode,
                      event->messageTypeId);
        logger()->addDebugMessage(line);
    }
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        takeFrame(event);
    }
    // The frame must be in the list before this call. Otherwise Update could find the queue empty
    // and go to sleep with the frame still to come.
    wake();
}

void GameServerClient::takeFrame(ProtoEventArgs* event) {
    // A new connection attempt outdates the connection events still waiting, which would otherwise
    // be reported after it as if they concerned the new line. Other frames keep their place: a
    // queue of lost, room frame, error becomes room frame, start.
    if (event->messageTypeId == kEventStartConnect) {
        for (auto it = frames_.begin(); it != frames_.end();) {
            const int t = (*it)->messageTypeId;
            if (t == kEventNetworkError || t == kEventStartConnect || t == kEventConnectionLost) {
                logger()->addDebugMessage("message tyipe id remove", t);
                delete *it;
                // erase returns the following element, which is why the loop header has no
                // increment.
                it = frames_.erase(it);
            } else {
                ++it;
            }
        }
    }
    frames_.push_back(event);
}

void GameServerClient::_OnHttpResponse(int kind, int outcome, int errorCode,
                                       google::protobuf::Message* message) {
    if (kind == NetworkMsgType_LoginOrRegister) GameLog("=====>_OnLoginOrRegisterResponse");
    // The answer is wrapped here and applied later by Update, so no delegate call is made on the
    // thread that delivers it. The event takes ownership of the message, which may be null.
    auto* ev = new HttpProtoEventArgs;
    ev->kind = kind;
    ev->outcome = outcome;
    ev->errorCode = errorCode;
    ev->message.reset(message);
    {
        std::lock_guard<std::mutex> lock(httpMutex_);
        // Kept in arrival order: answers are applied oldest first.
        https_.push_back(ev);
    }
    wake();
}

void GameServerClient::Update(float dt) {
    std::list<HttpProtoEventArgs*> https;
    {
        // Swapping the list out keeps the lock short and lets the handlers run without it. A
        // handler can reach the delegate, which may call LoginOrRegister; that locks the same
        // non-recursive mutex and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(httpMutex_);
        https.swap(https_);
    }
    for (auto* ev : https) {
        handleHttp(*ev);
        delete ev;
    }
    std::list<ProtoEventArgs*> frames;
    {
        // The frames are taken only after the HTTP answers have been applied, so a handler that
        // starts a new login can still empty frames_ before this batch is picked up.
        std::lock_guard<std::mutex> lock(frameMutex_);
        frames.swap(frames_);
    }
    for (auto* ev : frames) {
        // Owns the matched entry until the end of this turn of the loop, so the pointer given to
        // dispatch, and the request kept in it, are valid only during that call.
        std::unique_ptr<TcpRequestTimeoutChecker> checker;
        if (isAwaitedResponse(ev->messageTypeId)) {
            auto it = awaited_.find(ev->requestId);
            if (it != awaited_.end()) {
                // The entry leaves awaited_ before the handler runs, so the id is free again and a
                // handler may send a new request at once. An answer with no entry is logged and
                // still dispatched, with a null checker.
                checker = std::move(it->second);
                awaited_.erase(it);
            } else {
                char line[128];
                std::snprintf(
                    line, sizeof line,
                    "requestId has been removed , maybe it is timeout messageTypeId %d requestId %d",
                    ev->messageTypeId, ev->requestId);
                logger()->addDebugMessage(line);
            }
        }
        // The lobby and room are dropped before dispatch, so the handlers and the delegate already
        // see the manager without them. Codes 201 and 202 drop both, while 11003 drops the room
        // and keeps the lobby.
        if (ev->errorCode == 201 || ev->errorCode == 202) {
            manager_->dropLobby();
            manager_->dropRoom();
        } else if (ev->errorCode == 11003) {
            manager_->dropRoom();
        }
        dispatch(*ev, checker.get());
        delete ev;
    }
    sweepTime_ += dt;
    if (sweepTime_ >= 5.f) {
        // Subtracting instead of zeroing carries the remainder over: 4.99 plus a step of 0.03
        // gives 5.02, and 0.02 counts towards the next sweep.
        sweepTime_ -= 5.f;
        // An entry stays for 60 seconds past its deadline so that a late answer can still be
        // matched. Sent at 100 with a timeout of 10, it has the deadline 110 and goes in the first
        // sweep at 170 or later. The sweep itself notifies nobody.
        const double limit = now() - 60.0;
        for (auto it = awaited_.begin(); it != awaited_.end();) {
            if (it->second->deadline <= limit)
                it = awaited_.erase(it);
            else
                ++it;
        }
    }
    // Comes after the whole batch, so it runs once per Update and not once per frame.
    manager_->publishContext();
    // With the line closed and nothing awaited the client sleeps until a frame, an answer or a
    // request wakes it (the flag first: a frame handed over meanwhile then wakes it again).
    if (scheduled_) {
        updating_ = false;
        // A wake that falls between this test and the unschedule below is not lost: it only posts
        // to the main thread, so its timer is set after the old one has been removed.
        if (needsUpdate())
            updating_ = true;
        else
            eng::Director::getInstance()->getScheduler()->unschedule(kUpdateKey, this);
    }
}

// ---------------------------------------------------------------- sign-in

int GameServerClient::LoginOrRegister(int loginType, const std::string& account, const std::string& password,
                                      float timeout) {
    // A return of 1 means that the sign-in was started, not that it succeeded; the result reaches
    // the delegate later. Without an app key nothing is touched, and an existing connection stays
    // open.
    if (Config::appKey.empty()) return 0;
    // The old line is closed before the queues and awaited_ are emptied, so that leftovers of the
    // previous session are not applied to the new one.
    if (agent_) agent_->Close(CloseForLogin);
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        for (auto* e : frames_) delete e;
        frames_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(httpMutex_);
        for (auto* e : https_) delete e;
        https_.clear();
    }
    awaited_.clear();
    // Auto login is switched off and saved before the request goes out. If the sign-in fails or
    // the process ends midway, the next start does not sign in by itself; only a successful answer
    // turns it on again.
    autoLogin_->autoLogin = false;
    autoLogin_->Save();
    switch (loginType) {
        case LoginType_Guest:
            _LoginOrRegister(loginType, account, password, "", 0, autoLogin_->guestAccessToken);
            return 1;
        case LoginType_Account:
            _LoginOrRegister(loginType, account, password, "", 0, "");
            return 1;
        case LoginType_Facebook:
            // Nothing is posted to the game server yet: FacebookLoginSuccessful does that once the
            // access token is there, and FacebookLoginFailed handles the other outcome.
            facebookTimeout_ = timeout;
            FacebookLogin();
            GameLog("=====>facebook login");
            return 1;
        default:
            // By now the previous connection is closed and auto login is off, even though no
            // request was sent.
            return 0;
    }
}

void GameServerClient::_LoginOrRegister(int loginType, const std::string& account,
                                        const std::string& password, const std::string& facebookToken,
                                        int64_t expires, const std::string& guestToken) {
    // Shared by the three sign-in types. Credentials that do not belong to the chosen type arrive
    // as empty strings, and expires as 0.
    PVPProtobuf_Token::User_LoginOrRegister_Request req;
    req.set_app_key(Config::appKey);
    req.set_proto_version(1);
    req.set_device_type(1);
    req.set_login_type(loginType);
    req.set_account(account);
    req.set_password(password);
    req.set_unique_identifier(GetDeviceID());
    req.set_app_facebook_access_token(facebookToken);
    req.set_app_guest_access_token(guestToken);
    req.set_facebook_access_token_expires(expires);
    GameLog("=====>_LoginOrRegister");
    // Posted without a token, since it is the answer to this request that supplies one.
    postHttp(new UserLoginOrRegister(req, NextRequestId()), NetworkMsgType_LoginOrRegister, false, 5, 10);
}

void GameServerClient::FacebookLoginSuccessful(const char* token, int tokenLength, const char* userId,
                                               int userIdLength, int64_t expires) {
    // The text is copied by its given length, so it need not end in a zero and the caller's buffer
    // is not needed afterwards. A null pointer or a negative length gives an empty string.
    const std::string tokenText(token ? token : "",
                                token ? static_cast<size_t>(std::max(tokenLength, 0)) : 0);
    const std::string idText(userId ? userId : "",
                             userId ? static_cast<size_t>(std::max(userIdLength, 0)) : 0);
    // Stored and saved before the request is posted, because AutoLogin sends the Facebook token
    // from this record.
    autoLogin_->facebookAccessToken = tokenText;
    autoLogin_->facebookUserId = idText;
    autoLogin_->facebookExpires = expires;
    autoLogin_->Save();
    GameLog("=====>facebook login success");
    _LoginOrRegister(LoginType_Facebook, "", "", tokenText, expires, "");
}

void GameServerClient::FacebookLoginFailed() {
    // LoginOrRegister closed the line before Facebook was asked. If an earlier player still counts
    // as signed in, that session is reconnected with the address, token and key it already had.
    // The delegate hears of the failure in either case.
    if (manager_->player && manager_->player->signedIn) {
        makeAgent();
        agent_->Close(CloseForRestore);
        agent_->Connect(address_, port_, token_ ? token_->token : "", secretKey_);
        wake();
    }
    if (auto* d = delegate()) d->OnFacebookLoginFailed();
}

int GameServerClient::AutoLogin() {
    if (Config::appKey.empty()) return 0;
    // The line is closed even when the record then turns out not to allow auto login and 0 is
    // returned.
    if (agent_) agent_->Close(CloseForLogin);
    if (!autoLogin_->autoLogin) return 0;
    PVPProtobuf_Token::User_AutoLogin_Request req;
    req.set_app_key(Config::appKey);
    req.set_app_login_type(autoLogin_->loginType);
    req.set_unique_identifier(GetDeviceID());
    req.set_app_guest_access_token(autoLogin_->guestAccessToken);
    req.set_app_facebook_access_token(autoLogin_->facebookAccessToken);
    // The record keeps separate player ids for guest and Facebook; any other login type sends 0.
    const uint64_t id = autoLogin_->loginType == LoginType_Guest      ? autoLogin_->guestPlayerId
                        : autoLogin_->loginType == LoginType_Facebook ? autoLogin_->facebookPlayerId
                                                                      : 0;
    req.set_app_player_id(id);
    postHttp(new UserAutoLogin(req, NextRequestId()), NetworkMsgType_AutoLogin, false, 5, 10);
    return 1;
}

void GameServerClient::makeAgent() {
    // One agent serves successive connections, so a second call changes nothing. After Shutdown
    // the next call builds a new one with the stored timing.
    if (agent_) return;
    agent_ = std::make_unique<SocketClientAgent>();
    if (timing_) agent_->SetTiming(*timing_);
    // Capturing this is possible because the client owns the agent and destroys it in its own
    // destructor, before its queues go.
    agent_->SetNewProtoEventArgsCallback([this](ProtoEventArgs* e) { _OnNewProtoEventReveive(e); });
}

// Uses the address, port, token and key held in the members, so takeLogin has to run first. The
// wake is needed because an idle client has no timer to deliver the frames of the new line.
void GameServerClient::connectTo(int reason) {
    makeAgent();
    agent_->Close(reason);
    agent_->Connect(address_, port_, token_ ? token_->token : "", secretKey_);
    wake();
}

// A template because the two sign-in answers are unrelated message types that share these
// accessors. It replaces the player, and with it the signed-in state of the previous one.
template <typename Answer>
static void takeLogin(GameServerClient& client, PVPManager* manager, const Answer& a,
                      eng::RefPtr<LoginToken>& token, std::string& key, std::string& address, int& port) {
    manager->player.reset(Player::create(a));
    token = eng::RefPtr<LoginToken>(new LoginToken(a.token()));
    token->autorelease();
    key = a.secret_key();
    address = a.ip();
    port = a.port();
}

void GameServerClient::onLoginAnswer(int err, google::protobuf::Message* message) {
    autoLogin_->autoLogin = false;
    // The cast gives null for a missing message or one of another type, so the session is taken
    // over only when both the code and the type fit.
    auto* a = dynamic_cast<PVPProtobuf_Token::User_LoginOrRegister_Response*>(message);
    if (err == 0 && a) {
        takeLogin(*this, manager_, *a, token_, secretKey_, address_, port_);
        autoLogin_->loginType = a->login_type();
        autoLogin_->autoLogin = true;
        if (a->login_type() == LoginType_Guest) {
            // An answer without a guest token leaves the stored one in place, so a returning guest
            // does not lose access.
            if (!a->app_guest_access_token().empty())
                autoLogin_->guestAccessToken = a->app_guest_access_token();
            autoLogin_->guestPlayerId = a->player_id();
        } else if (a->login_type() == LoginType_Facebook) {
            autoLogin_->facebookPlayerId = a->player_id();
        }
        // Runs after the ids have been stored, so a listed key wins: a guest answer with player id
        // 7 and "guest_player_id" in the list ends with a stored id of 0.
        for (const auto& k : a->clear_keys()) {
            if (k == "facebook_player_id") autoLogin_->facebookPlayerId = 0;
            if (k == "facebook_access_token") autoLogin_->facebookAccessToken.clear();
            if (k == "guest_access_token") autoLogin_->guestAccessToken.clear();
            if (k == "guest_player_id") autoLogin_->guestPlayerId = 0;
        }
        connectTo(CloseForNewServer);
    } else if (manager_->player) {
        // The player object is kept and only marked as signed out, which also stops
        // FacebookLoginFailed from reconnecting it.
        manager_->player->signedIn = false;
    }
    // One save covers success and failure, and it comes before the delegate, which may start
    // another sign-in that changes the record.
    autoLogin_->Save();
    if (auto* d = delegate()) d->OnLoginOrRegisterResponse(err);
}

void GameServerClient::onAutoLoginAnswer(int err, google::protobuf::Message* message) {
    auto* a = dynamic_cast<PVPProtobuf_Token::User_AutoLogin_Response*>(message);
    if (err == 0 && a) {
        takeLogin(*this, manager_, *a, token_, secretKey_, address_, port_);
        connectTo(CloseForNewServer);
        autoLogin_->autoLogin = true;
        autoLogin_->loginType = a->login_type();
        autoLogin_->Save();
    } else {
        // Codes 90000 and 90001 leave the record as it is, so AutoLogin can be tried again. Any
        // other failure, such as 201, switches auto login off until a sign-in succeeds.
        if (err == 0 || (err != 90000 && err != 90001)) {
            autoLogin_->autoLogin = false;
            autoLogin_->Save();
        }
        if (manager_->player) manager_->player->signedIn = false;
    }
    if (auto* d = delegate()) d->OnAutoLoginResponse(err);
}

void GameServerClient::OnPause() {
    // Read before Close, which would change the answer. OnResume reconnects only if the line was
    // running at this point.
    resume_ = agent_ && agent_->IsRunning();
    if (agent_) agent_->Close(CloseForPause);
}

void GameServerClient::Shutdown() {
    agent_.reset();
}

void GameServerClient::OnResume() {
    if (agent_ && resume_) {
        // Connect is called without arguments here, so the address, token and key are not handed
        // over again as they are in connectTo.
        agent_->Connect();
        wake();
    }
}

// ---------------------------------------------------------------- sending

int GameServerClient::sendTcp(MessageId type, const google::protobuf::Message* message,
                              MessageId responseType, float timeout,
                              std::unique_ptr<google::protobuf::Message> keep) {
    // Returns 0 before an id is drawn, so a refused request leaves no trace. awaited_ has no lock,
    // which ties this method and the requests built on it to the thread that runs Update.
    if (!agent_ || !agent_->IsConnected() || !agent_->TokenAccepted()) return 0;
    const uint16_t id = NextRequestId();
    const int sent =
        message ? agent_->SendData(id, toInt(type), *message, true) : agent_->SendData(id, toInt(type), true);
    // A failed send records nothing, so no answer is awaited; the id drawn for it is simply
    // skipped.
    if (!sent) return 0;
    auto checker = std::make_unique<TcpRequestTimeoutChecker>();
    checker->requestId = id;
    checker->responseTypeId = toInt(responseType);
    checker->deadline = now() + timeout;
    // Moved only after the send, because message may point into this same object, as it does for
    // SendNewMessage.
    checker->request = std::move(keep);
    // An entry here keeps Update scheduled until the answer removes it or the sweep does.
    awaited_[id] = std::move(checker);
    wake();
    return 1;
}

void GameServerClient::postHttp(AbstractHttpProtocol* request, int kind, bool withToken, int connectTimeout,
                                int readTimeout) {
    request->autorelease();
    if (withToken) request->token = token_;
    // The answer can come after the client has been destroyed. The callback therefore holds this
    // weak flag and tests it before using this.
    std::weak_ptr<bool> alive = alive_;
    auto* handler = new HttpRequestHandler();
    handler->PostRequest(
        request,
        [this, alive, kind](int outcome, int err, google::protobuf::Message* message) {
            if (alive.expired() || !*alive.lock()) {
                // With the client gone nobody else takes the message, so it is freed here;
                // otherwise _OnHttpResponse takes it over.
                delete message;
                return;
            }
            _OnHttpResponse(kind, outcome, err, message);
        },
        secretKey_, connectTimeout, readTimeout);
}

int GameServerClient::GetServerTime(float timeout) {
    // A null message selects the form of SendData that carries no body.
    return sendTcp(MessageId::ServerTimeRequest, nullptr, MessageId::ServerTimeResponse, timeout);
}

int GameServerClient::SendNewMessage(int customCommandId, const std::string& message, int, int targetType,
                                     float timeout) {
    // Built on the heap, unlike the other requests, because the awaited entry keeps it for the
    // handler of the answer. The unnamed count parameter is not sent.
    auto req = std::make_unique<PVPProtobuf::Room_NewMessage_Request>();
    req->set_custom_command_id(customCommandId);
    req->set_message(message);
    req->set_target_type(targetType);
    // Taken before the move, since the order in which call arguments are evaluated is not fixed.
    // The object stays where it is when its owner changes, so the pointer remains valid.
    const auto* raw = req.get();
    return sendTcp(MessageId::RoomNewMessageRequest, raw, MessageId::RoomNewMessageAwaited, timeout,
                   std::move(req));
}

int GameServerClient::LeaveRoom(float timeout) {
    PVPProtobuf::Room_LeaveRoom_Request req;
    req.set_ext(1);
    return sendTcp(MessageId::RoomLeaveRequest, &req, MessageId::RoomLeaveResponse, timeout);
}

int GameServerClient::UpdateRoomCustomData(int commandId, int range, const StringMap* updated,
                                           const StringList* deleted, const StringMap* check,
                                           const StringList* notExist, int updateServerTime, float timeout) {
    // At least one change is required. With updated null, deleted empty and one pair in check, the
    // result is 0 and nothing is sent.
    if ((!updated || updated->empty()) && (!deleted || deleted->empty())) return 0;
    PVPProtobuf::Room_UpdateRoomCustomData_Request req;
    req.set_update_range(range);
    req.set_command_id(commandId);
    fillPairs(req.mutable_being_updated_data(), updated);
    fillKeys(req.mutable_being_deleted_data(), deleted);
    fillPairs(req.mutable_check_data(), check);
    fillKeys(req.mutable_check_data_not_exist(), notExist);
    req.set_update_server_time(updateServerTime);
    return sendTcp(MessageId::RoomCustomDataRequest, &req, MessageId::RoomCustomDataResponse, timeout);
}

int GameServerClient::MatchOpponent(int lobbyId, int standard, int range, int waitForMatch, int clusterId,
                                    int versionId, float timeout) {
    PVPProtobuf::Lobby_MatchOpponent_Request req;
    req.set_standard(standard);
    req.set_lobby_id(lobbyId);
    req.set_range(range);
    req.set_wait_for_match(waitForMatch);
    req.set_cluster_id(clusterId);
    req.set_version_id(versionId);
    return sendTcp(MessageId::LobbyMatchRequest, &req, MessageId::LobbyMatchResponse, timeout);
}

int GameServerClient::MatchOpponentWithRange(int lobbyId, int standard, int rangeDown, int rangeUp,
                                             int waitForMatch, int, int, int, int clusterId, int versionId,
                                             float timeout) {
    PVPProtobuf::Lobby_MatchOpponent_Request req;
    req.set_standard(standard);
    req.set_lobby_id(lobbyId);
    // Here range is fixed at 1 and the limits travel in the two fields below, while MatchOpponent
    // sends its own range and leaves those unset. Both use the same request and answer ids. The
    // three unnamed parameters are not sent.
    req.set_range(1);
    req.set_rangedown(rangeDown);
    req.set_rangeup(rangeUp);
    req.set_wait_for_match(waitForMatch);
    req.set_cluster_id(clusterId);
    req.set_version_id(versionId);
    return sendTcp(MessageId::LobbyMatchRequest, &req, MessageId::LobbyMatchResponse, timeout);
}

int GameServerClient::CancelMatchOpnnent(float timeout) {
    return sendTcp(MessageId::LobbyCancelMatchRequest, nullptr, MessageId::LobbyCancelMatchResponse, timeout);
}
int GameServerClient::LobbyGetOnlineNumber(float timeout) {
    return sendTcp(MessageId::LobbyOnlineNumberRequest, nullptr, MessageId::LobbyOnlineNumberResponse,
                   timeout);
}

int GameServerClient::UpdateAppPlayerCustomData(int commandId, const StringMap* updated,
                                                const StringList* deleted, const StringMap* check,
                                                const StringList* notExist, float timeout) {
    // The same rule as for room data: conditions alone, without an update or a deletion, are not
    // sent.
    if ((!updated || updated->empty()) && (!deleted || deleted->empty())) return 0;
    PVPProtobuf::AppPlayer_UpdateCustomData_Request req;
    req.set_command_id(commandId);
    fillPairs(req.mutable_being_updated_data(), updated);
    fillKeys(req.mutable_being_deleted_data(), deleted);
    fillPairs(req.mutable_check_data(), check);
    fillKeys(req.mutable_check_data_not_exist(), notExist);
    return sendTcp(MessageId::PlayerCustomDataRequest, &req, MessageId::PlayerCustomDataResponse, timeout);
}

int GameServerClient::UpdateAppPlayerInfo(int commandId, int level, int64_t score, int winTimes,
                                          int loseTimes, const StringMap* updated, const StringList* deleted,
                                          const StringMap* check, const StringList* notExist, float timeout) {
    // Checked before the cast to 32 bits, which could not hold 2147483648. Unlike the custom data
    // request, this one is also sent when no pairs are given.
    if (score > kMaxScore) {
        logger()->addDebugMessage("player score above 2147483647 refused");
        return 0;
    }
    PVPProtobuf::AppPlayer_UpdateInfo_Request req;
    req.set_command_id(commandId);
    req.set_level(level);
    // Any negative score is sent as -1, so -500 and -1 look the same to the server.
    req.set_score(static_cast<int32_t>(score < 0 ? -1 : score));
    req.set_win_times(winTimes);
    req.set_lose_times(loseTimes);
    fillPairs(req.mutable_being_updated_data(), updated);
    fillKeys(req.mutable_being_deleted_data(), deleted);
    fillPairs(req.mutable_check_data(), check);
    fillKeys(req.mutable_check_data_not_exist(), notExist);
    return sendTcp(MessageId::PlayerInfoRequest, &req, MessageId::PlayerInfoResponse, timeout);
}

int GameServerClient::LeaderboardSubmitScore(const std::string& id, int64_t score, int updateType,
                                             int submitMark, int leagueId, float timeout) {
    // Negative scores are refused here, not mapped to -1, because the field is unsigned and the
    // cast would turn -1 into 4294967295.
    if (score < 0 || score > kMaxScore) {
        logger()->addDebugMessage("leaderboard score outside 0..2147483647 refused: " +
                                  std::to_string(score));
        return 0;
    }
    PVPProtobuf::Leaderboard_SubmitScore_Request req;
    req.set_id(id);
    req.set_score(static_cast<uint32_t>(score));
    req.set_type(updateType);
    req.set_submit_mark(submitMark);
    req.set_league_id(leagueId);
    return sendTcp(MessageId::LeaderboardSubmitRequest, &req, MessageId::LeaderboardSubmitResponse, timeout);
}

int GameServerClient::SocialGetFriendList(float timeout) {
    return sendTcp(MessageId::SocialFriendListRequest, nullptr, MessageId::SocialFriendListResponse, timeout);
}

int GameServerClient::SocialSubmitChallenge(uint64_t playerId, int lobbyId, float timeout) {
    PVPProtobuf::Social_SubmitChallenge_Request req;
    req.set_lobby_id(lobbyId);
    req.set_challenge_player_id(playerId);
    return sendTcp(MessageId::ChallengeSubmitRequest, &req, MessageId::ChallengeSubmitResponse, timeout);
}

int GameServerClient::SocialTakeUpChallenge(const std::string& key, bool accept, float timeout) {
    PVPProtobuf::Social_TakeUpChallenge_Request req;
    req.set_key(key);
    // A refusal is also sent to the server, with the flag false; the same goes for
    // SocialAcceptFriend.
    req.set_is_takeuped(accept);
    return sendTcp(MessageId::ChallengeTakeUpRequest, &req, MessageId::ChallengeTakeUpResponse, timeout);
}

int GameServerClient::SocialCancelChallenge(const std::string& key, float timeout) {
    PVPProtobuf::Social_CancelChallenge_Request req;
    req.set_key(key);
    return sendTcp(MessageId::ChallengeCancelRequest, &req, MessageId::ChallengeCancelResponse, timeout);
}

int GameServerClient::SocialAddFriend(uint64_t playerId, float timeout) {
    PVPProtobuf::Social_AddFriend_Request req;
    req.set_to_player_id(playerId);
    return sendTcp(MessageId::SocialAddFriendRequest, &req, MessageId::SocialAddFriendResponse, timeout);
}

int GameServerClient::SocialAcceptFriend(uint64_t playerId, bool agree, float timeout) {
    PVPProtobuf::Social_AcceptFriend_Request req;
    req.set_from_player_id(playerId);
    req.set_is_agreed(agree);
    return sendTcp(MessageId::SocialAcceptFriendRequest, &req, MessageId::SocialAcceptFriendResponse,
                   timeout);
}

int GameServerClient::SocialGetFriendNeedDetermined(float timeout) {
    // The answer recorded for this request is a broadcast id, not a response id of its own.
    return sendTcp(MessageId::SocialFriendRequestsRequest, nullptr, MessageId::SocialFriendRequestsBroadcast,
                   timeout);
}

int GameServerClient::PlayerUpdateCommonInfo(const std::string& countryCode, int connectTimeout,
                                             int readTimeout) {
    PVPProtobuf_Token::User_UpdateInfo_Request req;
    req.set_country_code(countryCode);
    // Carries the token of the last sign-in. The 1 returned below says only that the request was
    // posted; its outcome arrives through _OnHttpResponse.
    postHttp(new UserUpdateInfo(req, NextRequestId()), NetworkMsgType_UserUpdateInfo, true, connectTimeout,
             readTimeout);
    return 1;
}

static void checkLeague(int spatial, int time) {
    // Only the league dimension is restricted; other spatial values pass with any time. The
    // exception leaves through the public list methods before anything is posted, so their callers
    // must be ready for it.
    if (spatial == SpatialDimension_League && time != TimeDimension_ThisWeek &&
        time != TimeDimension_LastWeek)
        throw myexception(
            "leaderboard league only use by week, PVPSdk::PVP::SpatialDimension::SpatialDimension_League "
            "with "
            "PVPSdk::PVP::TimeDimension::TimeDimension_ThisWeek or "
            "PVPSdk::PVP::TimeDimension::TimeDimension_LastWeek");
}

int GameServerClient::LeaderboardGetList(const std::string& id, int spatial, int time, float timeout) {
    // The two -1 values mean no page, so neither offset nor length is set in the request.
    return LeaderboardGetListPage(id, spatial, time, -1, -1, timeout);
}

int GameServerClient::LeaderboardGetListPage(const std::string& id, int spatial, int time, int offset,
                                             int length, float) {
    checkLeague(spatial, time);
    PVPProtobuf_Token::Leaderboard_GetList_Request req;
    req.mutable_meta()->set_id(id);
    req.mutable_meta()->set_spatial_dimension(spatial);
    req.mutable_meta()->set_time_dimension(time);
    // Both values are needed: an offset of 20 with a length of -1 sends neither.
    if (offset != -1 && length != -1) {
        req.set_offset(offset);
        req.set_length(length);
    }
    // The qualifier is needed because inside this class the bare name finds the member function
    // and not the request type. The unnamed timeout is not used; the limits are fixed at 5 and 10.
    postHttp(new PVP::LeaderboardGetList(req, NextRequestId()), NetworkMsgType_LeaderboardGetList, true, 5,
             10);
    return 1;
}

int GameServerClient::LeaderboardSubmitScoreHttpOp(const std::string& id, int64_t score, int updateType,
                                                   int submitMark, int leagueId, int connectTimeout,
                                                   int readTimeout) {
    // The same limits as LeaderboardSubmitScore, but this route works without an open line, so 0
    // is returned only for a refused score.
    if (score < 0 || score > kMaxScore) {
        logger()->addDebugMessage("leaderboard score outside 0..2147483647 refused: " +
                                  std::to_string(score));
        return 0;
    }
    PVPProtobuf_Token::Leaderboard_SubmitScore_Request req;
    req.set_id(id);
    req.set_score(static_cast<uint32_t>(score));
    req.set_type(updateType);
    req.set_submit_mark(submitMark);
    req.set_league_id(leagueId);
    postHttp(new LeaderboardSubmitScoreHttp(req, NextRequestId()), NetworkMsgType_LeaderboardSubmitScore,
             true, connectTimeout, readTimeout);
    return 1;
}

int GameServerClient::SocialSearchStranger(const std::string& search, float) {
    PVPProtobuf_Token::Social_SearchStranger_Request req;
    req.set_search_str(search);
    // Qualified for the same reason as in LeaderboardGetListPage: the method hides the type of the
    // same name.
    postHttp(new PVP::SocialSearchStranger(req, NextRequestId()), NetworkMsgType_SocialSearchStranger, true,
             5, 10);
    return 1;
}

int GameServerClient::SocialGetAppPlayerInfo(const std::string& accessToken, float) {
    PVPProtobuf_Token::Social_GetAppInfo_Request req;
    req.set_player_info_access_token(accessToken);
    postHttp(new SocialGetAppInfo(req, NextRequestId()), NetworkMsgType_SocialGetAppInfo, true, 5, 10);
    return 1;
}

// ---------------------------------------------------------------- ICM

namespace {
// Returns a reference to the static pointer, so that GetGameServerClient can assign through it. It
// is null until the first client is made.
GameServerClient*& theClient() {
    static GameServerClient* client = nullptr;
    return client;
}
}  // namespace

GameServerClient* ICM::GetGameServerClient() {
    // Created on first use. There is no lock around the test, and the constructor expects the main
    // thread, so the first call has to come from there.
    if (!theClient()) theClient() = new GameServerClient();
    return theClient();
}

bool ICM::GameServerClientIsExist() {
    // Only looks, so a caller can ask without bringing a client into being.
    return theClient() != nullptr;
}

}  // namespace PVPSdk::PVP
