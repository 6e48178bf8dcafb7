/*
 * Runs a game server on the local machine: HTTP posts log players in and hand out a token and key,
 * then a TCP connection carries checksummed protobuf frames for rooms, matching, challenges and
 * friends. Each connection has a Session and a thread in serve(), which verifies frames and passes
 * them to onFrame(); replies leave through send(). Players, rooms, queues and sessions are shared
 * between TCP threads and HTTP handlers under mutex_, which the entry points take and helpers such
 * as player() and roomOf() expect to be held. The /admin paths switch faults on and push events.
 */
#include "GameServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "PVPHelpers.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"
#include "PVPWire.h"

using namespace PVPSdk::PVP;

namespace gameserver {

namespace {
// These codes travel in the error field of TCP frames and in the HTTP answer envelope alike; 0
// there means success.
constexpr int kErrBadToken = 10001;
constexpr int kErrBadChecksum = 10002;
constexpr int kErrBadRequest = 10003;
constexpr int kErrNoRoom = 11003;
constexpr int kErrCheckFailed = 11005;
// Also the answer for a challenge key or friend request that does not exist or does not belong to
// the caller, not just for an unknown player.
constexpr int kErrNoPlayer = 11006;
constexpr int kErrScoreRange = 11010;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// Hashes byte by byte, letting the product wrap at 64 bits. Player ids are derived from the
// result, so changing either constant would give every account a different id.
uint64_t fnv(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}
// Ids above 2^32, so a client that keeps only 32 bits shows at once.
uint64_t idFor(const std::string& what) {
    // The same text always gives the same id, so a later login finds the same player without a
    // lookup table. The results lie between 1099511627776 and 1100511627775; two texts whose
    // hashes agree modulo 1000000000 would share a player.
    return (uint64_t{1} << 40) + fnv(what) % 1000000000ull;
}

// The partial form serialises a message even when required fields are unset, so a reply with gaps
// still goes out.
template <typename M>
std::string bytesOf(const M& m) {
    return m.SerializePartialAsString();
}
// Appends to the repeated field without clearing it, so the target should be empty at the start.
// Works for any message whose entries have a key and a value.
template <typename Pairs>
void putPairs(Pairs* out, const std::map<std::string, std::string>& m) {
    for (const auto& [k, v] : m) {
        auto* p = out->Add();
        p->set_key(k);
        p->set_value(v);
    }
}
void log(const std::string& line) {
    std::fprintf(stderr, "gameserver: %s\n", line.c_str());
}

// Returns -1 for anything that is not a hex digit, which parseForm() uses to tell a real escape
// from a plain percent sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Splits a form body into fields and decodes %XX in the values; names are taken as they are.
// "a=1%2B2&b" gives one field, a = "1+2", because a part without '=' is dropped. When a name comes
// twice, the last value wins.
std::map<std::string, std::string> parseForm(const std::string& body) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < body.size()) {
        size_t amp = body.find('&', start);
        if (amp == std::string::npos) amp = body.size();
        const std::string part = body.substr(start, amp - start);
        // Only the first '=' separates name and value, so the '=' padding at the end of a base64
        // value is kept.
        const size_t eq = part.find('=');
        if (eq != std::string::npos) {
            std::string value;
            const std::string raw = part.substr(eq + 1);
            for (size_t i = 0; i < raw.size(); ++i) {
                // Both digits must lie inside the value. A cut or malformed escape such as "%4" or
                // "%zz" gets -1 here and is copied literally, and so is a '+'.
                const int hi = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
                const int lo = i + 2 < raw.size() ? hexValue(raw[i + 2]) : -1;
                if (raw[i] == '%' && hi >= 0 && lo >= 0) {
                    value += static_cast<char>(hi * 16 + lo);
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            out[part.substr(0, eq)] = value;
        }
        start = amp + 1;
    }
    return out;
}
}  // namespace

// One match in progress. Players point to it by roomId, and rooms_ owns it until the last member
// has sent a leave request. Losing the connection does not remove a member, which is what lets a
// player come back to the room.
struct Room {
    std::string id;
    int lobbyId = 0;
    std::vector<uint64_t> members;  // seat order
    // Those who left stay in members too, so the seats of the others do not shift. Broadcasts skip
    // them, and the number still playing is members minus left.
    std::set<uint64_t> left;
    std::map<uint64_t, std::map<std::string, std::string>> memberData;
    std::map<uint64_t, uint32_t> memberDataNumber;
    std::map<std::string, std::string> customData;
    // Goes up by one with each accepted change and is sent along with it, so clients can put
    // changes in order. A refused change leaves it alone and reports the current number.
    uint32_t customDataNumber = 0;
    double roundServerTime = 0;
};

// State of one TCP connection, shared by its serve() thread, the flush thread and whoever sends to
// the player. It begins without a player; onFrame() fills in playerId, key and authed once a token
// has been accepted.
struct Session {
    int fd = -1;
    uint64_t playerId = 0;
    bool authed = false;
    // Takes part in the checksum of incoming frames. It is empty until the token check succeeds,
    // and is written and read on the connection's own thread.
    std::string key;
    // Guards outbox and keeps the bytes of two frames from mixing on the socket. Where both locks
    // are needed, mutex_ is taken first.
    std::mutex sendMutex;
    std::string outbox;  // merge mode
    std::atomic<bool> open{true};
    // Can be called from any thread and more than once: the exchange lets only the first call
    // through. It shuts the socket down, which wakes a blocked recv, but leaves the descriptor for
    // serve() to release.
    void close() {
        if (open.exchange(false)) ::shutdown(fd, SHUT_RDWR);
    }
};

GameServer::GameServer(std::string secret) : secret_(std::move(secret)) {}

GameServer::~GameServer() {
    stop();
}

// A token is the id, a dot and a digest over the secret and the id. Nothing is stored, so a token
// remains valid across restarts as long as the secret is the same.
std::string GameServer::tokenFor(uint64_t id) const {
    const std::string text = secret_ + "token" + std::to_string(id);
    return std::to_string(id) + "." + md5Hex(text.data(), text.size());
}

// The word "key" in place of "token" makes this digest differ from the one in the token. Only its
// first 24 characters are used, and the client must hold the same 24 for its checksums to match.
std::string GameServer::keyFor(uint64_t id) const {
    const std::string text = secret_ + "key" + std::to_string(id);
    return md5Hex(text.data(), text.size()).substr(0, 24);
}

// Returns the player id, or 0 for a token that does not hold; 0 is therefore never a usable player
// id. The digits before the dot are read one by one: "42." gives 4, then 42.
uint64_t GameServer::idFromToken(const std::string& token) const {
    const size_t dot = token.find('.');
    if (dot == std::string::npos || dot == 0) return 0;
    uint64_t id = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (token[i] < '0' || token[i] > '9') return 0;
        id = id * 10 + static_cast<uint64_t>(token[i] - '0');
    }
    // Comparing the whole rebuilt token also rejects other spellings of an id. "042." followed by
    // the digest for 42 parses to 42, but the rebuilt token starts with "42." and differs.
    return tokenFor(id) == token ? id : 0;
}

// Finds or creates a player, so asking for an unknown id adds one; callers that must not do so
// check players_.count() first. A new entry is known by its id of 0. For id 1099511627776 the
// defaults are "Player27776" and "avatar2".
PlayerData& GameServer::player(uint64_t id) {
    PlayerData& p = players_[id];
    if (p.id == 0) {
        p.id = id;
        p.name = "Player" + std::to_string(id % 100000);
        p.avatar = "avatar" + std::to_string(id % 7);
    }
    return p;
}

// Returns null for a player outside any room: roomId is then empty, and room ids start with
// "room". The pointer is good only until the room is erased, and only under mutex_.
Room* GameServer::roomOf(const PlayerData& p) {
    auto it = rooms_.find(p.roomId);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- listening

bool GameServer::openListener() {
    // Close-on-exec keeps the socket from being inherited by a program the process may start.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Bound to loopback, so only clients on the same machine can connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(tcpPort_.load()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 256) != 0) {
        ::close(fd);
        return false;
    }
    // With port 0 the system picks a free one, and this reads back which. Storing it in tcpPort_
    // means a later reopening binds the same port, and logins report the real one.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    tcpPort_ = ntohs(addr.sin_port);
    listenFd_ = fd;
    return true;
}

void GameServer::closeListener() {
    // Swapping in -1 first means that of two callers, stop() and the "refuse" fault, only one
    // closes the descriptor. The shutdown comes before the close because on Linux it wakes a
    // thread blocked in accept, which closing alone does not.
    const int fd = listenFd_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

// Port 0 asks for any free port, for HTTP and TCP alike. The threads are started only after both
// ports are bound, so a false return leaves none running.
bool GameServer::start(int httpPort, int tcpPort) {
    tcpPort_ = tcpPort;
    if (!openListener()) return false;
    setupHttp();
    if (httpPort == 0) {
        httpPort_ = http_->bind_to_any_port("127.0.0.1");
        if (httpPort_ <= 0) return false;
    } else {
        if (!http_->bind_to_port("127.0.0.1", httpPort)) return false;
        httpPort_ = httpPort;
    }
    // listen_after_bind() blocks until http_->stop() is called, hence a thread of its own.
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    acceptThread_ = std::thread([this] { acceptLoop(); });
    flushThread_ = std::thread([this] { flushLoop(); });
    return true;
}

// Only the first call does the work, so the destructor may follow an explicit stop(). The order
// matters: new connections are cut off first, then open sessions are closed to wake their threads,
// and only then is anything joined.
void GameServer::stop() {
    if (stopping_.exchange(true)) return;
    if (http_) http_->stop();
    closeListener();
    {
        // Needed because connection threads and HTTP handlers change sessions_ at the same time.
        // It is released before the joins, since those threads take the same mutex on their way
        // out.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : sessions_) s->close();
    }
    if (httpThread_.joinable()) httpThread_.join();
    if (acceptThread_.joinable()) acceptThread_.join();
    if (flushThread_.joinable()) flushThread_.join();
    // The accept thread has been joined by now, so no more threads are added. They are moved out
    // under the lock and joined without it, because a finishing serve() needs mutex_ in
    // onClosed().
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

void GameServer::acceptLoop() {
    while (!stopping_) {
        const int lfd = listenFd_.load();
        // The listener is -1 while the "refuse" fault is on. The loop keeps polling, so accepting
        // resumes by itself once the port is open again.
        if (lfd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        // The short pause keeps a lasting accept error from turning into a busy loop.
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Turns off the joining of small writes, so replies leave at once and the pieces made by
        // the split fault are not gathered up again by the sender.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto s = std::make_shared<Session>();
        s->fd = fd;
        ++accepted_;
        // The session is listed before its thread can reach onClosed(), which needs this mutex;
        // otherwise a very short connection could be erased before it was added.
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.push_back(s);
        // The lambda holds its own shared_ptr, so the session outlives its removal from sessions_
        // for as long as the thread runs.
        threads_.emplace_back([this, s] { serve(s); });
    }
}

// Sends what merge mode has gathered, every 25 ms, so that several frames reach the client in one
// piece. It also runs with merge off, which sends out anything still waiting when the mode is
// switched off.
void GameServer::flushLoop() {
    while (!stopping_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Works on a copy of the list so that mutex_ is not held while a socket write may block.
        std::vector<std::shared_ptr<Session>> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all = sessions_;
        }
        for (auto& s : all) {
            std::lock_guard<std::mutex> lock(s->sendMutex);
            if (s->outbox.empty()) continue;
            ::send(s->fd, s->outbox.data(), s->outbox.size(), MSG_NOSIGNAL);
            s->outbox.clear();
        }
    }
}

// Thread body of one connection: reads bytes, cuts them into frames, verifies each checksum and
// hands the frame to onFrame(). It ends when the peer disconnects, the session is closed, or a
// frame is bad.
void GameServer::serve(std::shared_ptr<Session> s) {
    // Lives outside the loop because one frame may be spread over several reads, and one read may
    // hold several frames.
    FrameReader reader(false);
    uint8_t buf[4096];
    while (s->open) {
        const ssize_t n = ::recv(s->fd, buf, sizeof buf, 0);
        // 0 means the stream has ended, by the peer or by Session::close(); a negative value is an
        // error. Both end the connection.
        if (n <= 0) break;
        bool bad = false;
        const auto status =
            reader.feed(buf, static_cast<size_t>(n), [&](const FrameHeader& h, const uint8_t* body) {
                // One feed() may deliver several frames. After a bad one the rest of the batch
                // must not be carried out.
                if (bad) return;
                const std::string b(reinterpret_cast<const char*>(body), static_cast<size_t>(h.bodyLength));
                // The checksum is the two bytes right behind the body, and the header lies
                // directly in front of it. The sum covers both, so the frame is measured from the
                // header's start.
                const uint16_t sum = getU16(body + h.bodyLength);
                const uint8_t* frame = body - kClientHeaderSize;
                std::string key = s->key;
                // The token frame is already signed with the player's key, but the session learns
                // that key only in onFrame(). So the key is worked out from the token in the frame
                // itself. If the token is not valid, the session's present key is used.
                if (h.messageTypeId == PVPSdk::PVP::toInt(Id::CheckTokenRequest)) {
                    PVPProtobuf::Socket_CheckToken_Request req;
                    if (req.ParsePartialFromString(b)) {
                        const uint64_t id = idFromToken(req.token());
                        if (id) key = keyFor(id);
                    }
                }
                // With the checksum fault on, every frame counts as wrong, whatever its sum, and
                // the client sees its connection close without an answer.
                if (checksum_ || frameChecksum(frame, kClientHeaderSize + h.bodyLength, key) != sum) {
                    log("frame with a wrong checksum, type " + std::to_string(h.messageTypeId) + ": closing");
                    ++badFrames_;
                    bad = true;
                    return;
                }
                onFrame(s, h.requestId, static_cast<Id>(h.messageTypeId), b);
            });
        if (bad || status != FrameReader::Status::Ok) break;
    }
    // Marks the session closed before onClosed() looks for another open connection. The descriptor
    // is given back last, after the session has left the list.
    s->close();
    onClosed(s);
    ::close(s->fd);
}

void GameServer::onClosed(const std::shared_ptr<Session>& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), s), sessions_.end());
    if (!s->authed) return;
    // The closing session has just been erased, so whatever is found here is a newer or parallel
    // connection. The player is then still reachable, and the room is told nothing.
    if (sessionOf(s->playerId)) return;  // another connection of the same player is open
    PlayerData& p = player(s->playerId);
    // The member keeps its seat and roomId. The others only learn that the connection was lost,
    // and the token check sends the matching recovery message later.
    if (Room* r = roomOf(p)) {
        PVPProtobuf::Connection_OtherConnectionLosed_Broadcast b;
        b.set_player_id(p.id);
        sendToOthers(*r, p.id, Id::RoomOtherConnectionLostBroadcast, bytesOf(b));
    }
}

// Searches from the newest connection back, so after a reconnect messages go to the new socket
// even if the old one has not been noticed as dead. Null means the player is offline.
std::shared_ptr<Session> GameServer::sessionOf(uint64_t id) {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        if ((*it)->authed && (*it)->playerId == id && (*it)->open) return *it;
    return nullptr;
}

// Sends one frame in the way the active fault asks for. A null session is accepted and ignored, so
// callers can address offline players without checking. Request id 0 marks messages that answer no
// numbered request.
void GameServer::send(const std::shared_ptr<Session>& s, uint16_t requestId, int32_t err, Id type,
                      const std::string& body) {
    // The silent fault drops only the replies; the request behind them has still taken effect.
    if (!s || silent_) return;
    const std::string frame = makeServerFrame(requestId, err, PVPSdk::PVP::toInt(type), body);
    std::lock_guard<std::mutex> lock(s->sendMutex);
    // Merge is tested before split, so with both on the frames are gathered and not cut.
    // flushLoop() sends them later.
    if (merge_) {
        s->outbox += frame;
        return;
    }
    if (split_) {
        // The fixed seed gives each thread the same sequence of piece sizes from run to run. About
        // one piece in four may have up to 200 bytes; the others have 1 to 9.
        static thread_local std::mt19937 rng(7);
        size_t at = 0;
        while (at < frame.size()) {
            // Mostly tiny pieces (a header cut anywhere), now and then a larger one.
            const size_t n = std::min(frame.size() - at,
                                      static_cast<size_t>(rng() % 4 == 0 ? 1 + rng() % 200 : 1 + rng() % 9));
            if (::send(s->fd, frame.data() + at, n, MSG_NOSIGNAL) <= 0) return;
            at += n;
            // The pause gives the client a chance to read each piece by itself before the next one
            // arrives.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return;
    }
    ::send(s->fd, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void GameServer::sendToPlayer(uint64_t id, uint16_t requestId, int32_t err, Id type,
                              const std::string& body) {
    send(sessionOf(id), requestId, err, type, body);
}

// Skips the given player and all who left the room. Members who are offline miss the message,
// since nothing is kept for them; they get the current room state with their next token check.
void GameServer::sendToOthers(const Room& room, uint64_t except, Id type, const std::string& body) {
    for (uint64_t id : room.members)
        if (id != except && !room.left.count(id)) sendToPlayer(id, 0, 0, type, body);
}

// ---------------------------------------------------------------- rooms

Room& GameServer::makeRoom(int lobbyId, const std::vector<uint64_t>& ids) {
    auto room = std::make_unique<Room>();
    room->id = "room" + std::to_string(nextRoom_++);
    room->lobbyId = lobbyId;
    room->members = ids;
    room->roundServerTime = nowSeconds();
    for (uint64_t id : ids) {
        PlayerData& p = player(id);
        p.roomId = room->id;
        p.lobbyId = lobbyId;
        p.matching = false;
    }
    // The reference is taken before the pointer is moved. It stays valid afterwards because the
    // map owns the pointer and the Room itself does not move.
    Room& r = *room;
    rooms_[r.id] = std::move(room);
    return r;
}

// Returns the room as serialised bytes, which the callers parse into the room field of their own
// message. Rooms of two and with one member gone report a maximum of 2 and a fighter number of 1.
std::string GameServer::roomInfo(const Room& r) const {
    PVPProtobuf::RoomInfo info;
    info.set_room_id(r.id);
    info.set_name("Room " + r.id);
    info.set_max_fighter_number(static_cast<int>(r.members.size()));
    info.set_max_spectator_number(0);
    info.set_fighter_number(static_cast<int>(r.members.size() - r.left.size()));
    info.set_spectator_number(0);
    info.set_is_open(true);
    info.set_is_visible(true);
    info.set_custom_data_number(r.customDataNumber);
    putPairs(info.mutable_custom_data(), r.customData);
    for (uint64_t id : r.members) {
        auto* m = info.add_member_infos();
        m->set_player_id(id);
        m->set_category(1);
        auto n = r.memberDataNumber.find(id);
        m->set_custom_data_number(n == r.memberDataNumber.end() ? 0 : n->second);
        auto d = r.memberData.find(id);
        if (d != r.memberData.end()) putPairs(m->mutable_custom_data(), d->second);
        m->set_is_leave(r.left.count(id) ? 1 : 0);
        m->set_cluster_id(0);
        // The sequence is simply the seat order, so every client is given the same one.
        info.add_random_sequence(id);
    }
    info.set_state(1);
    info.set_round_server_time(r.roundServerTime);
    info.set_server_time(nowSeconds());
    return bytesOf(info);
}

// A template because the socket and HTTP messages come from different protobuf packages; it relies
// only on their setters having the same names.
template <typename Info>
static void fillPlayerInfo(Info* out, const PlayerData& p) {
    out->set_player_id(p.id);
    out->set_name(p.name);
    out->set_avatar(p.avatar);
    out->set_level(p.level);
    out->set_score(p.score);
    out->set_win_times(p.winTimes);
    out->set_lose_times(p.loseTimes);
    out->set_number(1);
    out->set_custom_data_number(p.customDataNumber);
    putPairs(out->mutable_custom_data(), p.customData);
    out->set_country_code(p.country);
    out->set_app_login_type(static_cast<uint32_t>(p.loginType));
}

// Check conditions of a custom data change: every check pair must hold, every named key must be
// absent. On failure the answer's check lists carry the server's values of those keys.
template <typename Req, typename Ans>
static bool checkConditions(const Req& req, const std::map<std::string, std::string>& data, Ans& ans) {
    // All conditions are looked at before anything is written to the answer, so a success leaves
    // its check lists empty.
    bool ok = true;
    for (const auto& c : req.check_data()) {
        auto it = data.find(c.key());
        if (it == data.end() || it->second != c.value()) ok = false;
    }
    for (const auto& k : req.check_data_not_exist())
        if (data.count(k)) ok = false;
    if (ok) return true;
    // A failure reports every checked key, not just those that failed. With a = 1 stored, a check
    // for a = 2 fails and the answer carries a = 1, so the client can try again from the present
    // value.
    for (const auto& c : req.check_data()) {
        auto it = data.find(c.key());
        if (it != data.end()) {
            auto* p = ans.add_check_data();
            p->set_key(c.key());
            p->set_value(it->second);
        } else {
            ans.add_check_data_not_exist(c.key());
        }
    }
    for (const auto& k : req.check_data_not_exist()) {
        auto it = data.find(k);
        if (it != data.end()) {
            auto* p = ans.add_check_data();
            p->set_key(k);
            p->set_value(it->second);
        }
    }
    return false;
}

template <typename Req>
static void applyChange(const Req& req, std::map<std::string, std::string>& data, bool replace) {
    // The order decides what happens to overlapping keys. With x = 1 stored, updating x = 2 and y
    // = 3 while deleting x leaves only y = 3, because deletion comes last. Replacing empties the
    // map first, so unnamed keys vanish too.
    if (replace) data.clear();
    for (const auto& p : req.being_updated_data()) data[p.key()] = p.value();
    for (const auto& k : req.being_deleted_data()) data.erase(k);
}

// ---------------------------------------------------------------- TCP requests

void GameServer::onFrame(const std::shared_ptr<Session>& s, uint16_t rid, Id type, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (type == Id::CheckTokenRequest) {
        PVPProtobuf::Socket_CheckToken_Request req;
        // The token is checked again although serve() has already looked at it: there it only
        // served to find the key, and a failure was not reported.
        const uint64_t id = req.ParseFromString(body) ? idFromToken(req.token()) : 0;
        if (!id) {
            send(s, 0, kErrBadToken, Id::CheckTokenResponse, "");
            return;
        }
        // Must be asked before authed is set below, or the lookup would find this very session and
        // the recovery message would never be sent.
        const bool wasOnline = sessionOf(id) != nullptr;
        s->playerId = id;
        s->key = keyFor(id);
        s->authed = true;
        PlayerData& p = player(id);
        PVPProtobuf::Socket_CheckToken_Response ans;
        fillPlayerInfo(ans.mutable_player_info(), p);
        if (p.lobbyId > 0) {
            ans.mutable_lobby_info()->set_lobby_id(p.lobbyId);
            ans.mutable_lobby_info()->set_name("lobby" + std::to_string(p.lobbyId));
        }
        // A player whose room still exists gets its full state and the other players' data, which
        // is enough to go on after a lost connection.
        if (Room* r = roomOf(p)) {
            ans.mutable_room_info()->ParsePartialFromString(roomInfo(*r));
            for (uint64_t m : r->members)
                if (m != id) fillPlayerInfo(ans.add_app_player_infos(), player(m));
            if (!wasOnline) {
                PVPProtobuf::Connection_OtherConnectingRecovery_Broadcast b;
                b.set_player_id(id);
                sendToOthers(*r, id, Id::RoomOtherRecoveryBroadcast, bytesOf(b));
            }
        }
        ans.set_is_matching(p.matching);
        send(s, 0, 0, Id::CheckTokenResponse, bytesOf(ans));
        return;
    }
    // Closing makes the serve() loop stop at its next turn; the client gets no error frame.
    if (!s->authed) {
        log("request before the token check: closing");
        s->close();
        return;
    }
    // This reference is held while player() may add further entries, so players_ has to be a
    // container whose elements stay in place when others are inserted.
    PlayerData& me = player(s->playerId);
    switch (type) {
        // The heartbeat is answered with a message of a different type and with request id 0, not
        // with the client's own id.
        case Id::Heartbeat:
            send(s, 0, 0, Id::Unread11, "");
            return;
        case Id::ServerTimeRequest: {
            PVPProtobuf::Socket_GetServerTime_Response a;
            a.set_server_time(nowSeconds());
            send(s, rid, 0, Id::ServerTimeResponse, bytesOf(a));
            return;
        }
        case Id::RoomNewMessageRequest: {
            PVPProtobuf::Room_NewMessage_Request req;
            Room* r = roomOf(me);
            // One test covers both failures, and the code tells them apart: with a room present
            // the body must have been unreadable, otherwise there is no room.
            if (!req.ParseFromString(body) || !r)
                return send(s, rid, r ? kErrBadRequest : kErrNoRoom, Id::RoomNewMessageResponse, "");
            PVPProtobuf::Room_NewMessage_Broadcast b;
            b.set_from_player_id(me.id);
            b.set_custom_command_id(req.custom_command_id());
            b.set_message(req.message());
            sendToOthers(*r, me.id, Id::RoomNewMessageBroadcast, bytesOf(b));
            PVPProtobuf::Room_NewMessage_Response a;
            a.set_custom_command_id(req.custom_command_id());
            send(s, rid, 0, Id::RoomNewMessageResponse, bytesOf(a));
            return;
        }
        case Id::RoomLeaveRequest: {
            Room* r = roomOf(me);
            if (!r) return send(s, rid, kErrNoRoom, Id::RoomLeaveResponse, "");
            // Marked as gone before the broadcast; the leaver is also excluded by id, as its
            // confirmation is the response below.
            r->left.insert(me.id);
            PVPProtobuf::Room_OtherMemberLeaveRoom_Broadcast b;
            b.set_member_player_id(me.id);
            sendToOthers(*r, me.id, Id::RoomOtherMemberLeftBroadcast, bytesOf(b));
            PVPProtobuf::Room_LeaveRoom_Response a;
            a.set_lobby_id(me.lobbyId);
            // The room id has to be copied into the answer before the room may be erased, after
            // which r no longer points to anything.
            a.set_room_id(r->id);
            me.roomId.clear();
            // The last member to leave removes the room. Until then it stays, even if everybody
            // still seated is offline.
            if (r->left.size() == r->members.size()) rooms_.erase(r->id);
            send(s, rid, 0, Id::RoomLeaveResponse, bytesOf(a));
            return;
        }
        case Id::RoomCustomDataRequest: {
            PVPProtobuf::Room_UpdateRoomCustomData_Request req;
            Room* r = roomOf(me);
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::RoomCustomDataResponse, "");
            if (!r) return send(s, rid, kErrNoRoom, Id::RoomCustomDataResponse, "");
            PVPProtobuf::Room_UpdateRoomCustomData_Response a;
            a.set_command_id(req.command_id());
            // Check and change happen under one lock, so of two members who both expect the same
            // old value only the first succeeds. The second gets the new value and number back and
            // can decide again.
            if (!checkConditions(req, r->customData, a)) {
                a.set_custom_data_number(r->customDataNumber);
                return send(s, rid, kErrCheckFailed, Id::RoomCustomDataResponse, bytesOf(a));
            }
            // Range 1 replaces the whole data set; any other value merges the change into it.
            applyChange(req, r->customData, req.update_range() == 1);
            ++r->customDataNumber;
            if (req.update_server_time()) r->roundServerTime = nowSeconds();
            a.set_custom_data_number(r->customDataNumber);
            *a.mutable_updated_data() = req.being_updated_data();
            *a.mutable_deleted_data() = req.being_deleted_data();
            a.set_update_range(req.update_range());
            a.set_round_server_time(r->roundServerTime);
            a.set_server_time(nowSeconds());
            PVPProtobuf::Room_UpdateRoomCustomData_Broadcast b;
            b.set_member_player_id(me.id);
            b.set_command_id(req.command_id());
            b.set_custom_data_number(r->customDataNumber);
            *b.mutable_updated_data() = req.being_updated_data();
            *b.mutable_deleted_data() = req.being_deleted_data();
            b.set_round_server_time(r->roundServerTime);
            // Takes the time from the answer so that sender and receivers are given the same
            // server time for one change.
            b.set_server_time(a.server_time());
            b.set_update_range(req.update_range());
            sendToOthers(*r, me.id, Id::RoomCustomDataBroadcast, bytesOf(b));
            send(s, rid, 0, Id::RoomCustomDataResponse, bytesOf(a));
            return;
        }
        case Id::LobbyMatchRequest: {
            PVPProtobuf::Lobby_MatchOpponent_Request req;
            if (!req.ParseFromString(body)) return send(s, rid, kErrBadRequest, Id::LobbyMatchResponse, "");
            // Values out of range fall back to defaults instead of failing: lobby 0 becomes 1, and
            // a size of 7 becomes 2, while 3 is kept.
            const int lobby = req.lobby_id() > 0 ? req.lobby_id() : 1;
            const int size = req.standard() >= 2 && req.standard() <= 4 ? req.standard() : 2;
            // A player still in a room is marked as gone from it, so the old room's broadcasts no
            // longer reach it while it waits or plays elsewhere.
            if (Room* r = roomOf(me)) r->left.insert(me.id);
            me.roomId.clear();
            me.lobbyId = lobby;
            auto& queue = queues_[{lobby, size}];
            // Asking again while waiting must not take a second place, or a player could be
            // matched with itself.
            if (std::find(queue.begin(), queue.end(), me.id) == queue.end()) queue.push_back(me.id);
            PVPProtobuf::Lobby_MatchOpponent_Response a;
            a.set_lobby_id(lobby);
            a.set_lobby_name("lobby" + std::to_string(lobby));
            // Not enough players yet: the caller waits and is shown who else is in the queue. It
            // later hears of the match by broadcast, when the request that fills the queue
            // arrives.
            if (static_cast<int>(queue.size()) < size) {
                me.matching = true;
                a.set_is_match_finished(false);
                for (uint64_t id : queue)
                    if (id != me.id) {
                        const PlayerData& o = player(id);
                        auto* mini = a.add_opponent_mini_info();
                        mini->set_player_id(o.id);
                        mini->set_name(o.name);
                        mini->set_avatar(o.avatar);
                        mini->set_level(o.level);
                    }
                return send(s, rid, 0, Id::LobbyMatchResponse, bytesOf(a));
            }
            // The queue is emptied as soon as it reaches the size, so the caller who filled it is
            // among these ids. Earlier arrivals get the earlier seats.
            const std::vector<uint64_t> ids(queue.begin(), queue.begin() + size);
            queue.erase(queue.begin(), queue.begin() + size);
            Room& r = makeRoom(lobby, ids);
            const std::string info = roomInfo(r);
            PVPProtobuf::Lobby_MatchOpponentFinished_Broadcast fin;
            fin.mutable_room_info()->ParsePartialFromString(info);
            for (uint64_t id : ids) fillPlayerInfo(fin.add_app_player_infos(), player(id));
            // Those who waited get a broadcast, while the caller gets the same room and player
            // data in its own response.
            sendToOthers(r, me.id, Id::LobbyMatchFinishedBroadcast, bytesOf(fin));
            a.set_is_match_finished(true);
            a.mutable_room_info()->ParsePartialFromString(info);
            for (uint64_t id : ids) fillPlayerInfo(a.add_app_player_infos(), player(id));
            return send(s, rid, 0, Id::LobbyMatchResponse, bytesOf(a));
        }
        case Id::LobbyCancelMatchRequest:
            // The request does not say which queue is meant, so the player is removed from all of
            // them. Cancelling without being queued is harmless and also succeeds.
            for (auto& [k, q] : queues_) q.erase(std::remove(q.begin(), q.end(), me.id), q.end());
            me.matching = false;
            return send(s, rid, 0, Id::LobbyCancelMatchResponse, "");
        case Id::LobbyOnlineNumberRequest: {
            PVPProtobuf::Lobby_GetOnlineNumber_Response a;
            for (int lobby = 1; lobby <= 3; ++lobby) {
                int n = 0;
                // Counts open, authorised connections by their player's last lobby, so a player
                // with two open connections counts twice. Only lobbies 1 to 3 are listed.
                for (const auto& sess : sessions_)
                    if (sess->authed && sess->open && player(sess->playerId).lobbyId == lobby) ++n;
                auto* l = a.add_lobbies();
                l->set_lobby_id(lobby);
                l->set_name("lobby" + std::to_string(lobby));
                l->set_number(n);
            }
            return send(s, rid, 0, Id::LobbyOnlineNumberResponse, bytesOf(a));
        }
        case Id::PlayerCustomDataRequest: {
            PVPProtobuf::AppPlayer_UpdateCustomData_Request req;
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::PlayerCustomDataResponse, "");
            PVPProtobuf::AppPlayer_UpdateCustomData_Response a;
            a.set_command_id(req.command_id());
            if (!checkConditions(req, me.customData, a)) {
                a.set_custom_data_number(me.customDataNumber);
                return send(s, rid, kErrCheckFailed, Id::PlayerCustomDataResponse, bytesOf(a));
            }
            // The data is always merged here; unlike a room's, a player's data cannot be replaced
            // as a whole.
            applyChange(req, me.customData, false);
            a.set_custom_data_number(++me.customDataNumber);
            *a.mutable_updated_data() = req.being_updated_data();
            *a.mutable_deleted_data() = req.being_deleted_data();
            return send(s, rid, 0, Id::PlayerCustomDataResponse, bytesOf(a));
        }
        case Id::PlayerInfoRequest: {
            PVPProtobuf::AppPlayer_UpdateInfo_Request req;
            if (!req.ParseFromString(body)) return send(s, rid, kErrBadRequest, Id::PlayerInfoResponse, "");
            PVPProtobuf::AppPlayer_UpdateInfo_Response a;
            a.set_command_id(req.command_id());
            if (!checkConditions(req, me.customData, a))
                return send(s, rid, kErrCheckFailed, Id::PlayerInfoResponse, bytesOf(a));
            // A negative number means "leave as it is". The answer below repeats the request's
            // numbers, so it may hold a negative one where the stored value did not change.
            if (req.level() >= 0) me.level = req.level();
            if (req.score() >= 0) me.score = req.score();
            if (req.win_times() >= 0) me.winTimes = req.win_times();
            if (req.lose_times() >= 0) me.loseTimes = req.lose_times();
            applyChange(req, me.customData, false);
            if (req.being_updated_data_size() + req.being_deleted_data_size() > 0) ++me.customDataNumber;
            a.set_level(req.level());
            a.set_score(req.score());
            a.set_win_times(req.win_times());
            a.set_lose_times(req.lose_times());
            a.set_number(1);
            a.set_custom_data_number(me.customDataNumber);
            *a.mutable_updated_data() = req.being_updated_data();
            *a.mutable_deleted_data() = req.being_deleted_data();
            return send(s, rid, 0, Id::PlayerInfoResponse, bytesOf(a));
        }
        case Id::LeaderboardSubmitRequest: {
            PVPProtobuf::Leaderboard_SubmitScore_Request req;
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::LeaderboardSubmitResponse, "");
            // Scores are stored as int, so anything above its maximum is refused before the casts
            // below.
            if (req.score() > 2147483647u)
                return send(s, rid, kErrScoreRange, Id::LeaderboardSubmitResponse, "");
            // A first entry starts at 0. Type 1 keeps the best score: 500 and then 300 leaves 500.
            // Any other type keeps the latest, which would leave 300.
            int& best = boards_[req.id()][me.id];
            best = req.type() == 1 ? std::max(best, static_cast<int>(req.score()))
                                   : static_cast<int>(req.score());
            return send(s, rid, 0, Id::LeaderboardSubmitResponse, "");
        }
        case Id::SocialFriendListRequest: {
            PVPProtobuf::Social_GetFriendList_Response a;
            for (uint64_t id : me.friends) {
                const PlayerData& f = player(id);
                auto* out = a.add_friends();
                out->set_player_id(f.id);
                out->set_facebook_uid("");
                out->set_name(f.name);
                out->set_avatar(f.avatar);
                out->set_country_code(f.country);
                out->set_source_from(1);
                out->set_is_installed(true);
                out->set_player_info_access_token("pi" + std::to_string(f.id));
                out->set_score(f.score);
                out->set_level(f.level);
                out->set_win_times(f.winTimes);
                out->set_lose_times(f.loseTimes);
            }
            return send(s, rid, 0, Id::SocialFriendListResponse, bytesOf(a));
        }
        case Id::ChallengeSubmitRequest: {
            PVPProtobuf::Social_SubmitChallenge_Request req;
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::ChallengeSubmitResponse, "");
            // The challenged player must be connected, since the challenge is delivered only once,
            // by broadcast.
            if (!sessionOf(req.challenge_player_id()))
                return send(s, rid, kErrNoPlayer, Id::ChallengeSubmitResponse, "");
            const std::string key = "ch" + std::to_string(nextChallenge_++);
            // Stored as challenger first, challenged second. Taking up is open only to the second,
            // cancelling only to the first.
            challenges_[key] = {me.id, req.challenge_player_id()};
            PVPProtobuf::Social_ReceivedChallenge_Broadcast b;
            b.set_key(key);
            b.set_lobby_id(req.lobby_id());
            b.set_challenge_player_id(me.id);
            b.set_challenge_name(me.name);
            b.set_challenge_avatar(me.avatar);
            sendToPlayer(req.challenge_player_id(), 0, 0, Id::ChallengeReceivedBroadcast, bytesOf(b));
            return send(s, rid, 0, Id::ChallengeSubmitResponse, "");
        }
        case Id::ChallengeTakeUpRequest: {
            PVPProtobuf::Social_TakeUpChallenge_Request req;
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::ChallengeTakeUpResponse, "");
            auto it = challenges_.find(req.key());
            if (it == challenges_.end() || it->second.second != me.id)
                return send(s, rid, kErrNoPlayer, Id::ChallengeTakeUpResponse, "");
            // Copied before the erase, which invalidates the iterator. Erasing here for both
            // answers makes a key usable once.
            const uint64_t from = it->second.first;
            challenges_.erase(it);
            PVPProtobuf::Social_TakeUpChallenge_Response a;
            a.set_key(req.key());
            a.set_is_takeuped(req.is_takeuped());
            // The answer goes out before the room is made, so the client has its confirmation
            // before the finished broadcast arrives. A refusal ends here, and the challenger is
            // not told.
            send(s, rid, 0, Id::ChallengeTakeUpResponse, bytesOf(a));
            if (!req.is_takeuped()) return;
            Room& r = makeRoom(1, {from, me.id});
            PVPProtobuf::Social_TakeUpChallengeFinished_Broadcast b;
            b.set_key(req.key());
            b.set_challenge_player_id(from);
            b.set_lobby_id(1);
            b.mutable_room_info()->ParsePartialFromString(roomInfo(r));
            for (uint64_t id : r.members) fillPlayerInfo(b.add_app_player_infos(), player(id));
            b.set_challenge_name(player(from).name);
            b.set_challenge_avatar(player(from).avatar);
            // Both players get the broadcast, including the one who accepted, because the response
            // above carries no room.
            for (uint64_t id : r.members)
                sendToPlayer(id, 0, 0, Id::ChallengeTakeUpFinishedBroadcast, bytesOf(b));
            return;
        }
        case Id::ChallengeCancelRequest: {
            PVPProtobuf::Social_CancelChallenge_Request req;
            if (!req.ParseFromString(body))
                return send(s, rid, kErrBadRequest, Id::ChallengeCancelResponse, "");
            auto it = challenges_.find(req.key());
            if (it == challenges_.end() || it->second.first != me.id)
                return send(s, rid, kErrNoPlayer, Id::ChallengeCancelResponse, "");
            PVPProtobuf::Social_OtherCancelChallenge_Broadcast b;
            b.set_key(req.key());
            b.set_challenge_player_id(me.id);
            b.set_challenge_name(me.name);
            b.set_challenge_avatar(me.avatar);
            // The challenged player's id is read from the record, so the erase has to come after
            // it.
            sendToPlayer(it->second.second, 0, 0, Id::ChallengeWithdrawnBroadcast, bytesOf(b));
            challenges_.erase(it);
            return send(s, rid, 0, Id::ChallengeCancelResponse, "");
        }
        case Id::SocialAddFriendRequest: {
            PVPProtobuf::Social_AddFriend_Request req;
            if (!req.ParseFromString(body) || req.to_player_id() == me.id)
                return send(s, rid, kErrBadRequest, Id::SocialAddFriendResponse, "");
            PlayerData& to = player(req.to_player_id());
            // The request stays pending until it is answered, so an offline player can still fetch
            // it with the friend requests list. The broadcast carries just this one, marked as not
            // being the whole list.
            to.friendRequests.insert(me.id);
            PVPProtobuf::Social_NewFriendNeedDeleterminied_Broadcast b;
            b.set_is_all(false);
            auto* st = b.add_list();
            st->set_player_id(me.id);
            st->set_name(me.name);
            st->set_avatar(me.avatar);
            sendToPlayer(to.id, 0, 0, Id::SocialFriendRequestsBroadcast, bytesOf(b));
            PVPProtobuf::Social_AddFriend_Response a;
            a.set_to_player_id(to.id);
            return send(s, rid, 0, Id::SocialAddFriendResponse, bytesOf(a));
        }
        case Id::SocialAcceptFriendRequest: {
            PVPProtobuf::Social_AcceptFriend_Request req;
            if (!req.ParseFromString(body) || !me.friendRequests.count(req.from_player_id()))
                return send(s, rid, kErrNoPlayer, Id::SocialAcceptFriendResponse, "");
            // The request is removed whether it was agreed to or not. On agreement the friendship
            // is entered on both sides, so each appears in the other's list.
            me.friendRequests.erase(req.from_player_id());
            if (req.is_agreed()) {
                me.friends.insert(req.from_player_id());
                player(req.from_player_id()).friends.insert(me.id);
            }
            PVPProtobuf::Social_AcceptFriend_Response a;
            a.add_from_player_ids(req.from_player_id());
            a.set_is_friend(req.is_agreed());
            return send(s, rid, 0, Id::SocialAcceptFriendResponse, bytesOf(a));
        }
        case Id::SocialFriendRequestsRequest: {
            PVPProtobuf::Social_NewFriendNeedDeleterminied_Broadcast b;
            b.set_is_all(true);
            for (uint64_t id : me.friendRequests) {
                const PlayerData& o = player(id);
                auto* st = b.add_list();
                st->set_player_id(o.id);
                st->set_name(o.name);
                st->set_avatar(o.avatar);
            }
            // Answers with the broadcast's message type, but with the caller's request id and the
            // flag for a complete list.
            return send(s, rid, 0, Id::SocialFriendRequestsBroadcast, bytesOf(b));
        }
        default:
            log("unknown message type " + std::to_string(PVPSdk::PVP::toInt(type)));
            return;
    }
}

// ---------------------------------------------------------------- HTTP

std::string GameServer::handlePost(const std::string& path, const std::string& body) {
    auto fields = parseForm(body);
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept before any check, so /admin/lastpost also shows posts that were refused.
    lastPost_ = body;
    std::string proto;
    if (fields["appKey"].empty() || !base64_decode(fields["protoStr"], proto))
        return encodeAnswerEnvelope(kErrBadRequest, "");
    // An absent field reads as an empty string, since the map creates it. References into a
    // std::map survive such insertions, so token stays valid below.
    const std::string& token = fields["token"];
    uint64_t id = 0;
    // A missing token is not an error yet, because the two login paths work without one. The
    // remaining paths are turned away further down while id is still 0.
    if (!token.empty()) {
        id = idFromToken(token);
        if (!id) return encodeAnswerEnvelope(kErrBadToken, "");
        const std::string text = "appKey=" + fields["appKey"] + "&once=" + fields["once"] +
                                 "&protoStr=" + fields["protoStr"] + "&requestId=" + fields["requestId"] +
                                 "&token" + token + "&version=" + fields["version"] + keyFor(id);
        if (md5Hex(text.data(), text.size()) != fields["checkSum"]) {
            log("post with a wrong checksum to " + path);
            return encodeAnswerEnvelope(kErrBadChecksum, "");
        }
    }
    // Fills the part shared by both login answers. It gives the client everything the TCP side
    // needs: the port, the token for the first frame and the key for the checksums.
    auto login = [&](auto& ans, uint64_t pid, int type) {
        PlayerData& p = player(pid);
        p.loginType = type;
        ans.set_player_id(pid);
        ans.set_token(tokenFor(pid));
        ans.set_login_type(type);
        ans.set_ip("127.0.0.1");
        ans.set_port(tcpPort_.load());
        ans.set_name(p.name);
        ans.set_avatar(p.avatar);
        ans.set_country_code(p.country);
        ans.set_secret_key(keyFor(pid));
        ans.set_server_time(nowSeconds());
        ans.set_is_country_code_changeable(true);
    };
    if (path == "/User/LoginOrRegister") {
        PVPProtobuf_Token::User_LoginOrRegister_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        PVPProtobuf_Token::User_LoginOrRegister_Response ans;
        uint64_t pid = 0;
        std::string guestToken;
        if (req.login_type() == 1) {
            if (req.account().empty()) return encodeAnswerEnvelope(kErrBadRequest, "");
            // The prefix keeps the kinds of login apart: the same text used as an account and as a
            // guest token leads to two different ids.
            pid = idFor("account:" + req.account());
            player(pid).name = req.account();
        } else if (req.login_type() == 2) {
            guestToken = req.app_guest_access_token();
            // A guest without a token gets a random one. It is returned in the answer, and the
            // client has to send it again to reach the same player.
            if (guestToken.empty()) {
                std::random_device rd;
                guestToken = "guest-" + std::to_string(rd()) + std::to_string(rd());
            }
            pid = idFor("guest:" + guestToken);
        } else if (req.login_type() == 3) {
            if (req.app_facebook_access_token().empty()) return encodeAnswerEnvelope(kErrBadToken, "");
            pid = idFor("facebook:" + req.app_facebook_access_token());
        } else {
            return encodeAnswerEnvelope(kErrBadRequest, "");
        }
        login(ans, pid, req.login_type());
        ans.set_app_guest_access_token(guestToken);
        // Works for one login only: the flag is reset as soon as one answer has carried the key to
        // clear.
        if (clearGuest_) {
            ans.add_clear_keys("guest_access_token");
            clearGuest_ = false;
        }
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    if (path == "/User/AutoLogin") {
        PVPProtobuf_Token::User_AutoLogin_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        uint64_t pid = 0;
        if (req.app_login_type() == 2 && !req.app_guest_access_token().empty())
            pid = idFor("guest:" + req.app_guest_access_token());
        else if (req.app_login_type() == 3 && !req.app_facebook_access_token().empty())
            pid = idFor("facebook:" + req.app_facebook_access_token());
        // The id is derived again from the stored token and must equal the one the client claims.
        // Account logins have no token to derive from, so type 1 ends here with pid 0.
        if (!pid || pid != req.app_player_id()) return encodeAnswerEnvelope(kErrBadToken, "");
        PVPProtobuf_Token::User_AutoLogin_Response ans;
        login(ans, pid, req.app_login_type());
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    // From here on the caller must have sent a valid token.
    if (!id) return encodeAnswerEnvelope(kErrBadToken, "");
    PlayerData& me = player(id);
    if (path == "/User/UpdateInfo") {
        PVPProtobuf_Token::User_UpdateInfo_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        if (req.has_country_code()) me.country = req.country_code();
        PVPProtobuf_Token::User_UpdateInfo_Response ans;
        ans.set_country_code(me.country);
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    if (path == "/Leaderboard/SubmitScore") {
        PVPProtobuf_Token::Leaderboard_SubmitScore_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        if (req.score() > 2147483647u) return encodeAnswerEnvelope(kErrScoreRange, "");
        int& best = boards_[req.id()][me.id];
        best =
            req.type() == 1 ? std::max(best, static_cast<int>(req.score())) : static_cast<int>(req.score());
        return encodeAnswerEnvelope(0, "");
    }
    if (path == "/Leaderboard/GetList") {
        PVPProtobuf_Token::Leaderboard_GetList_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        std::vector<std::pair<int, uint64_t>> order;
        // Reading an unknown board creates it empty, and the list is then empty too. The score is
        // placed first in each pair for the sort.
        for (const auto& [pid, score] : boards_[req.meta().id()]) order.push_back({score, pid});
        // Highest score first; equal scores are ordered by the smaller id, so pages stay
        // consistent between calls. 300 for player 5, 300 for player 2 and 400 for player 9 gives
        // 9, 2, 5.
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        // Negative values count as 0, and a missing length as 100. On a board of 250, offset 200
        // and length 100 returns the entries with order 201 to 250, and the next offset is 250.
        const int offset = req.has_offset() ? std::max(0, req.offset()) : 0;
        const int length = req.has_length() ? std::max(0, req.length()) : 100;
        PVPProtobuf_Token::Leaderboard_GetList_Response ans;
        *ans.mutable_meta() = req.meta();
        for (int i = offset; i < static_cast<int>(order.size()) && i < offset + length; ++i) {
            const PlayerData& p = player(order[static_cast<size_t>(i)].second);
            auto* m = ans.add_member_infos();
            m->set_player_id(p.id);
            m->set_name(p.name);
            m->set_avatar(p.avatar);
            m->set_score(order[static_cast<size_t>(i)].first);
            m->set_country_code(p.country);
            m->set_level(p.level);
            m->set_win_times(p.winTimes);
            m->set_lose_times(p.loseTimes);
            m->set_order(static_cast<uint32_t>(i + 1));
            m->set_player_info_access_token("pi" + std::to_string(p.id));
        }
        ans.set_remaining_time(3600);
        ans.set_offset(offset);
        ans.set_next_offset(std::min<int>(offset + length, static_cast<int>(order.size())));
        if (req.meta().spatial_dimension() == 4) ans.set_league_id(1);
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    if (path == "/Social/SearchStranger") {
        PVPProtobuf_Token::Social_SearchStranger_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        PVPProtobuf_Token::Social_SearchStranger_Response ans;
        // Looks for a case-sensitive part of the name among the players known to the server and
        // leaves out the caller. An empty search is excluded because find() would match every
        // name.
        for (const auto& [pid, p] : players_)
            if (pid != id && !req.search_str().empty() &&
                p.name.find(req.search_str()) != std::string::npos) {
                auto* st = ans.add_strangers();
                st->set_player_id(pid);
                st->set_name(p.name);
                st->set_avatar(p.avatar);
            }
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    if (path == "/Social/GetAppInfo") {
        PVPProtobuf_Token::Social_GetAppInfo_Request req;
        if (!req.ParseFromString(proto)) return encodeAnswerEnvelope(kErrBadRequest, "");
        const std::string& t = req.player_info_access_token();
        uint64_t pid = 0;
        // These tokens are "pi" followed by the id, as handed out in friend lists and
        // leaderboards: "pi42" gives 42. Text without digits gives 0 and is refused below.
        if (t.rfind("pi", 0) == 0) pid = std::strtoull(t.c_str() + 2, nullptr, 10);
        // The count check comes before player(), which would otherwise create a player for any
        // number sent.
        if (!pid || !players_.count(pid)) return encodeAnswerEnvelope(kErrNoPlayer, "");
        PVPProtobuf_Token::Social_GetAppInfo_Response ans;
        fillPlayerInfo(ans.mutable_app_player_infos(), player(pid));
        return encodeAnswerEnvelope(0, bytesOf(ans));
    }
    return encodeAnswerEnvelope(kErrBadRequest, "");
}

// Registers the handlers before the port is bound. They run on the HTTP library's threads, side by
// side with the TCP threads, so each takes mutex_ before touching shared game state.
void GameServer::setupHttp() {
    http_ = std::make_unique<httplib::Server>();
    for (const char* path :
         {"/User/LoginOrRegister", "/User/AutoLogin", "/User/UpdateInfo", "/Leaderboard/GetList",
          "/Leaderboard/SubmitScore", "/Social/SearchStranger", "/Social/GetAppInfo"}) {
        const std::string p = path;
        http_->Post(path, [this, p](const httplib::Request& req, httplib::Response& res) {
            if (html_) {  // a front that answers with its own page instead of the service
                res.set_content("<html><body>Service Unavailable</body></html>", "text/html");
                return;
            }
            res.set_content(handlePost(p, req.body), "application/octet-stream");
        });
    }
    http_->Post("/admin/fault", [this](const httplib::Request& req, httplib::Response& res) {
        auto f = parseForm(req.body);
        const std::string name = f["name"];
        // Anything but "0" switches the fault on, and so does leaving the value out.
        const bool on = f["value"] != "0";
        log("fault " + name + (on ? " on" : " off"));
        if (name == "split")
            split_ = on;
        else if (name == "merge")
            merge_ = on;
        else if (name == "checksum")
            checksum_ = on;
        else if (name == "silent")
            silent_ = on;
        else if (name == "html")
            html_ = on;
        else if (name == "clearguest") {
            std::lock_guard<std::mutex> lock(mutex_);
            clearGuest_ = on;
        } else if (name == "refuse") {
            // Only new connections are refused; open sessions carry on. Switching it off opens the
            // listener again on the port kept in tcpPort_, and does nothing if it is already open.
            if (on)
                closeListener();
            else if (listenFd_.load() < 0 && !openListener())
                return res.set_content("listen failed", "text/plain");
        } else if (name == "drop") {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only shuts the sockets down. Each connection's own thread then wakes up, leaves the
            // list and tells the room, once this lock is released.
            for (auto& s : sessions_) s->close();
        } else if (name == "oversized") {
            std::lock_guard<std::mutex> lock(mutex_);
            // The body alone has kReceiveBufferSize bytes, so with its header the frame exceeds
            // that size. It goes to every session, logged in or not.
            const std::string big(kReceiveBufferSize, 'o');
            for (auto& s : sessions_) send(s, 0, 0, Id::Unread119, big);
        } else {
            res.status = 400;
            return res.set_content("unknown fault", "text/plain");
        }
        res.set_content("ok", "text/plain");
    });
    http_->Post("/admin/member-data", [this](const httplib::Request& req, httplib::Response& res) {
        auto f = parseForm(req.body);
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t id = std::strtoull(f["player"].c_str(), nullptr, 10);
        // The count is tested first so that asking about an unknown player does not create one.
        Room* r = players_.count(id) ? roomOf(players_[id]) : nullptr;
        if (!r) {
            res.status = 404;
            return res.set_content("no room", "text/plain");
        }
        // Changes the data without a request from the client, then sends the messages a change
        // would cause: the response form to the player and the broadcast to the others, both with
        // the same number.
        r->memberData[id][f["key"]] = f["value"];
        const uint32_t n = ++r->memberDataNumber[id];
        PVPProtobuf::Room_UpdateMemberCustomData_Response a;
        a.set_command_id(1);
        a.set_custom_data_number(n);
        auto* p = a.add_updated_data();
        p->set_key(f["key"]);
        p->set_value(f["value"]);
        a.set_update_range(2);
        sendToPlayer(id, 0, 0, Id::RoomMemberCustomDataResponse, bytesOf(a));
        PVPProtobuf::Room_UpdateMemberCustomData_Broadcast b;
        b.set_member_player_id(id);
        b.set_command_id(1);
        b.set_custom_data_number(n);
        *b.mutable_updated_data() = a.updated_data();
        b.set_update_range(2);
        sendToOthers(*r, id, Id::RoomMemberCustomDataBroadcast, bytesOf(b));
        res.set_content("ok", "text/plain");
    });
    http_->Post("/admin/jitter", [this](const httplib::Request& req, httplib::Response& res) {
        auto f = parseForm(req.body);
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t id = std::strtoull(f["player"].c_str(), nullptr, 10);
        Room* r = players_.count(id) ? roomOf(players_[id]) : nullptr;
        if (!r) {
            res.status = 404;
            return res.set_content("no room", "text/plain");
        }
        // Only the message is sent; the named player's connection is not touched.
        PVPProtobuf::Connection_OtherConnectionJitter_Broadcast b;
        b.set_player_id(id);
        sendToOthers(*r, id, Id::RoomOtherJitterBroadcast, bytesOf(b));
        res.set_content("ok", "text/plain");
    });
    http_->Get("/admin/stats", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Sessions are those connected now, with or without a login, while accepted and badframes
        // are totals that only grow.
        res.set_content("sessions=" + std::to_string(sessions_.size()) + " accepted=" +
                            std::to_string(accepted_) + " badframes=" + std::to_string(badFrames_),
                        "text/plain");
    });
    http_->Get("/admin/lastpost", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        res.set_content(lastPost_, "text/plain");
    });
}

}  // namespace gameserver
