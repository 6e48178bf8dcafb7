#pragma once
// The reference server (tools/refserver) as a real child process on a free loopback port, for
// tests: started with its options, steered through its standard input, stopped or killed.
#include <sys/types.h>

#include <optional>
#include <string>

class RefServerProcess {
public:
    struct Options {
        std::string data;               // SQLite file; empty: in memory
        std::string appId;              // refuse other application ids; empty: any
        std::optional<long long> time;  // fixed reply of /time.php
        std::string fault;              // initial fault switch
    };

    RefServerProcess() = default;
    RefServerProcess(const RefServerProcess&) = delete;
    RefServerProcess& operator=(const RefServerProcess&) = delete;
    ~RefServerProcess() { stop(); }

    // Starts the server and waits (at most 10 s) for the port it prints.
    bool start(const Options& options);
    bool start() { return start(Options{}); }
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Sends one command line ("fault slow 7") and waits for its answer; true on "ok".
    bool command(const std::string& line);
    bool fault(const std::string& mode) { return command("fault " + mode); }
    // Asks the server to quit and waits for it (killed after 5 s).
    void stop();
    // Kills the server at once (SIGKILL), as a crash would.
    void kill();

    // The executable, as built next to the tests.
    static std::string executable();

private:
    bool readLine(std::string& line, int timeoutMs);
    void reap(int timeoutMs);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    int port_ = 0;
    std::string buffered_;
};
