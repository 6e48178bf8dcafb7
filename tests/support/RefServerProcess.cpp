/*
 * Runs the reference server as a child with a pipe in each direction and talks to it in lines of
 * text. start() waits for the line that tells the port, command() sends a line and waits for "ok",
 * and stop() asks the server to quit. Both stop() and kill() end in reap(), which collects the
 * child, closes the pipes and clears the unread text, leaving the object ready for another
 * start().
 */
#include "RefServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

std::string RefServerProcess::executable() {
    return GOLF_REFSERVER_PATH;
}

bool RefServerProcess::start(const Options& options) {
    stop();
    std::vector<std::string> args = {executable(), "--port", "0"};
    if (!options.data.empty()) args.insert(args.end(), {"--data", options.data});
    if (!options.appId.empty()) args.insert(args.end(), {"--app-id", options.appId});
    // Tests whether a time was given, not its value, so a time of 0 is still passed on.
    if (options.time) args.insert(args.end(), {"--time", std::to_string(*options.time)});
    if (!options.fault.empty()) args.insert(args.end(), {"--fault", options.fault});

    int in[2], out[2];
    // With O_CLOEXEC the server does not inherit the pipe ends themselves; the copies dup2() makes
    // on 0 and 1 lack the flag and stay open.
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    // These pointers lead into the strings of `args`, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (pid_ < 0) {
        close(toChild_);
        close(fromChild_);
        toChild_ = fromChild_ = -1;
        return false;
    }
    std::string line;
    // "port 4711" gives 4711 from the sixth character on. If execv() failed, the pipe closes and
    // readLine() returns false.
    if (!readLine(line, 10000) || line.rfind("port ", 0) != 0) {
        kill();
        return false;
    }
    port_ = std::stoi(line.substr(5));
    return port_ > 0;
}

bool RefServerProcess::readLine(std::string& line, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looks in the buffer first, since one read may bring several lines; the rest waits for
        // the next call.
        if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
            line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || fromChild_ < 0) return false;
        pollfd p{fromChild_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[256];
        const ssize_t n = read(fromChild_, buf, sizeof buf);
        if (n <= 0) return false;
        buffered_.append(buf, static_cast<size_t>(n));
    }
}

bool RefServerProcess::command(const std::string& line) {
    if (pid_ <= 0) return false;
    const std::string text = line + "\n";
    if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
    std::string answer;
    return readLine(answer, 10000) && answer == "ok";
}

void RefServerProcess::reap(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;
        // Once the time is up the child is killed, so the blocking wait that follows ends soon.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    toChild_ = fromChild_ = -1;
    buffered_.clear();
}

void RefServerProcess::stop() {
    if (pid_ <= 0) return;
    const char quit[] = "quit\n";
    // Sends five bytes, without the closing zero. The :: is needed because the member kill() hides
    // the system call.
    if (write(toChild_, quit, sizeof quit - 1) < 0) ::kill(pid_, SIGKILL);
    reap(5000);
}

void RefServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap(5000);
}
