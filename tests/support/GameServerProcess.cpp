/*
 * Runs the server as a forked child whose standard output is a pipe, and learns its ports from the
 * first line printed there. That line also marks the server as ready, so the HTTP helpers, which
 * build a new client from the stored port for each call, need a successful start() first. A pid
 * above zero means there is a child to end, and stop() sets it back to -1.
 */
#include "GameServerProcess.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#ifndef GAMESERVER_PATH
#error "GAMESERVER_PATH must name the reference game server"
#endif

bool GameServerProcess::start(int httpPort, int tcpPort) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string h = std::to_string(httpPort), t = std::to_string(tcpPort);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(GAMESERVER_PATH, GAMESERVER_PATH, "--http-port", h.c_str(), "--tcp-port", t.c_str(), "--secret",
              "test-secret", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its copy of the write end: if execl() fails, the child's exit then ends
    // the stream and fgets() returns null instead of waiting forever.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[128] = {};
    const bool ok = out && fgets(line, sizeof line, out) &&
                    std::sscanf(line, "ready http=%d tcp=%d", &httpPort_, &tcpPort_) == 2;
    if (out) fclose(out);
    if (!ok) stop();
    return ok;
}

void GameServerProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool GameServerProcess::restart() {
    // Kept aside because start() overwrites both members with what the server reports.
    const int h = httpPort_, t = tcpPort_;
    stop();
    // The ports may take a moment to come free again.
    for (int i = 0; i < 50; ++i) {
        if (start(h, t)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool GameServerProcess::fault(const std::string& name, bool on) {
    return admin("/admin/fault", "name=" + name + "&value=" + (on ? "1" : "0"));
}

bool GameServerProcess::admin(const std::string& path, const std::string& form) {
    httplib::Client client("127.0.0.1", httpPort_);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    auto res = client.Post(path, form, "application/x-www-form-urlencoded");
    // No reply at all leaves res empty, which counts as failure just like a wrong status.
    return res && res->status == 200 && res->body == "ok";
}

std::string GameServerProcess::get(const std::string& path) {
    httplib::Client client("127.0.0.1", httpPort_);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    auto res = client.Get(path);
    return res && res->status == 200 ? res->body : std::string();
}
