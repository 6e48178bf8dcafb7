/*
 * Declares a game server that speaks to clients over two channels, HTTP posts and typed TCP
 * messages, with both working on one in-memory set of players, rooms, queues and leaderboards. TCP
 * clients are held as shared sessions, and messages go out to a session, to a player id or to a
 * room. HTTP, accepting and flushing have a thread member each, so the shared tables sit behind a
 * single mutex.
 */
#pragma once
// The reference game server (see README.md).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MessageId.h"

namespace httplib {
class Server;
}

namespace gameserver {

using Id = PVPSdk::PVP::MessageId;

struct Session;
struct Room;

struct PlayerData {
    uint64_t id = 0;
    std::string name;
    std::string avatar;
    std::string country = "US";
    int loginType = 0;
    int level = 1;
    int score = 0;
    int winTimes = 0;
    int loseTimes = 0;
    uint32_t customDataNumber = 0;
    std::map<std::string, std::string> customData;
    std::set<uint64_t> friends;
    std::set<uint64_t> friendRequests;  // players asking to become friends
    int lobbyId = 0;
    std::string roomId;
    bool matching = false;
};

class GameServer {
public:
    explicit GameServer(std::string secret);
    // Must be defined where httplib::Server and Room are complete types, because destroying the
    // unique_ptr members deletes them.
    ~GameServer();
    // Listens on 127.0.0.1; false when a port cannot be bound.
    bool start(int httpPort, int tcpPort);
    int httpPort() const { return httpPort_; }
    int tcpPort() const { return tcpPort_.load(); }
    void stop();

private:
    friend struct Session;
    void acceptLoop();
    void serve(std::shared_ptr<Session> s);
    void onFrame(const std::shared_ptr<Session>& s, uint16_t requestId, Id type, const std::string& body);
    void onClosed(const std::shared_ptr<Session>& s);
    void send(const std::shared_ptr<Session>& s, uint16_t requestId, int32_t err, Id type,
              const std::string& body);
    void sendToPlayer(uint64_t id, uint16_t requestId, int32_t err, Id type, const std::string& body);
    void sendToOthers(const Room& room, uint64_t except, Id type, const std::string& body);
    // Returns shared ownership, so the session object outlives its removal from sessions_ while a
    // caller still holds it.
    std::shared_ptr<Session> sessionOf(uint64_t id);
    bool openListener();
    void closeListener();
    void setupHttp();
    std::string handlePost(const std::string& path, const std::string& body);
    void flushLoop();

    // Derived, so a restarted server keeps accepting them.
    std::string tokenFor(uint64_t id) const;
    std::string keyFor(uint64_t id) const;
    uint64_t idFromToken(const std::string& token) const;
    PlayerData& player(uint64_t id);
    // The raw pointer carries no ownership and dangles once the room is erased.
    Room* roomOf(const PlayerData& p);
    Room& makeRoom(int lobbyId, const std::vector<uint64_t>& ids);
    std::string roomInfo(const Room& r) const;

    std::string secret_;
    int httpPort_ = 0;
    std::atomic<int> tcpPort_{0};
    std::atomic<int> listenFd_{-1};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<httplib::Server> http_;
    // A std::thread that is still joinable when destroyed terminates the process, so these must be
    // joined or detached first.
    std::thread httpThread_;
    std::thread acceptThread_;
    std::thread flushThread_;

    // Not recursive: code holding it must not call a method that locks it again.
    std::mutex mutex_;  // everything below
    std::map<uint64_t, PlayerData> players_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    // Lobby 2 with size 4 waits under (2, 4), apart from (2, 2), so different sizes never share a
    // list.
    std::map<std::pair<int, int>, std::vector<uint64_t>> queues_;      // (lobby, size) -> waiting ids
    std::map<std::string, std::pair<uint64_t, uint64_t>> challenges_;  // key -> (from, to)
    std::map<std::string, std::map<uint64_t, int>> boards_;            // leaderboard id -> scores
    std::vector<std::shared_ptr<Session>> sessions_;
    std::vector<std::thread> threads_;
    int nextRoom_ = 1;
    int nextChallenge_ = 1;
    std::string lastPost_;
    bool clearGuest_ = false;
    // Being atomic, these flags and the counters below can be accessed without holding mutex_.
    std::atomic<bool> split_{false}, merge_{false}, checksum_{false}, silent_{false}, html_{false};
    std::atomic<int> accepted_{0}, badFrames_{0};
};

}  // namespace gameserver
