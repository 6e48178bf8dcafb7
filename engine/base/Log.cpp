#include "base/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    LogLevel level = LogLevel::Info;
    bool echo = true;
    std::deque<std::string> recent;
};
LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging stays valid during shutdown
    return *s;
}
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}
}  // namespace

void Log::setFile(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (!path.empty()) {
        s.file = std::fopen(path.c_str(), "a");
        if (!s.file) std::fprintf(stderr, "[W log] cannot open log file %s\n", path.c_str());
    }
}

void Log::setLevel(LogLevel level) {
    state().level = level;
}
LogLevel Log::level() {
    return state().level;
}
void Log::setEchoToStderr(bool on) {
    state().echo = on;
}

void Log::write(LogLevel level, const char* tag, const std::string& message) {
    auto& s = state();
    if (level < s.level) return;
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tmv);
    std::string line = std::string("[") + levelName(level) + " " + (tag ? tag : "") + "] " + message;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s %s\n", stamp, line.c_str());
        std::fflush(s.file);
    }
    s.recent.push_back(line);
    while (s.recent.size() > 1000) s.recent.pop_front();
}

void Log::writef(LogLevel level, const char* tag, const char* fmt, ...) {
    if (level < state().level) return;
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string msg(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(msg.data(), msg.size() + 1, fmt, ap);
    va_end(ap);
    write(level, tag, msg);
}

std::string Log::recent(size_t maxLines) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string out;
    size_t start = s.recent.size() > maxLines ? s.recent.size() - maxLines : 0;
    for (size_t i = start; i < s.recent.size(); ++i) out += s.recent[i] + "\n";
    return out;
}

void Log::clearRecent() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.clear();
}

}  // namespace eng
