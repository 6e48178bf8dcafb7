#pragma once
// The reference game server run as a real process on loopback, for the SDK's tests and benchmarks.
#include <sys/types.h>

#include <string>

class GameServerProcess {
public:
    GameServerProcess() = default;
    ~GameServerProcess() { stop(); }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // Starts the server (ports 0: any free ones) and waits for its ready line; false on failure.
    bool start(int httpPort = 0, int tcpPort = 0);
    // Ends the process (SIGTERM, then SIGKILL after 3 s) and waits for it.
    void stop();
    // Stops and starts again on the same ports.
    bool restart();
    int httpPort() const { return httpPort_; }
    int tcpPort() const { return tcpPort_; }
    std::string baseUri() const { return "http://127.0.0.1:" + std::to_string(httpPort_) + "/"; }

    // Admin posts; true when the server answered "ok".
    bool fault(const std::string& name, bool on);
    bool admin(const std::string& path, const std::string& form);
    std::string get(const std::string& path);

private:
    pid_t pid_ = -1;
    int httpPort_ = 0;
    int tcpPort_ = 0;
};
