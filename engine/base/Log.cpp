/*
 * Keeps one log state for the whole process and sends each line to stderr, the file and a list in
 * memory. A message passes the level test, is masked, then compared with the latest distinct
 * lines, and is either counted as a repeat or emitted. Functions ending in Locked expect the
 * caller to hold the state's mutex. The secrets have a mutex of their own, which masked() releases
 * before write() takes the other, so the two are not held together.
 */
#include "base/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    std::string path;
    // Counted here as lines are written, so rotation need not ask the file system for the size.
    size_t fileBytes = 0;
    // The last distinct lines ("[L tag] text") with how often each came again since it was written.
    struct Seen {
        std::string line;
        size_t repeats = 0;
    };
    std::deque<Seen> seen;
    LogLevel level = LogLevel::Info;
    bool echo = true;
    // Lines without their time stamps, at most 1000.
    std::deque<std::string> recent;
    std::vector<std::string> secrets;  // longest first
    std::mutex secretsMutex;
};
// The local static is created at first use, so logging also works from constructors that run
// before main.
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
void addMask(std::vector<std::string>& list, const std::string& text) {
    if (text.size() < Log::kMinSecret) return;
    if (std::find(list.begin(), list.end(), text) != list.end()) return;
    list.push_back(text);
    // If "abcd" were replaced before "abcdef", the line would keep "***ef"; longer texts must go
    // first.
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

// Replaces "//user:password@" with "//user:***@" in every URL of the text.
void maskUserInfoPasswords(std::string& text) {
    for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
        const size_t start = at + 3;
        const size_t end = text.find_first_of("/?# \t\"'<>", start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // The last "@" before the host part ends and the first ":" enclose the password, so one
        // that contains either sign is still covered whole: "//user:a@b:c@host/" becomes
        // "//user:***@host/".
        const size_t atSign = text.rfind('@', stop == 0 ? 0 : stop - 1);
        if (atSign == std::string::npos || atSign < start || atSign >= stop) continue;
        const size_t colon = text.find(':', start);
        if (colon == std::string::npos || colon > atSign) continue;
        if (atSign - colon - 1 == 3 && text.compare(colon + 1, 3, "***") == 0) continue;
        text.replace(colon + 1, atSign - colon - 1, "***");
    }
}
}  // namespace

void Log::addSecret(const std::string& text) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.secretsMutex);
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos) {
        addMask(s.secrets, text);
        return;
    }
    // A URL: its user info and each query value.
    const size_t hostStart = scheme + 3;
    // With no path, query or fragment the search gives npos, which min() turns into the end of the
    // text.
    const size_t pathStart = std::min(text.find_first_of("/?#", hostStart), text.size());
    const size_t atSign = text.rfind('@', pathStart == 0 ? 0 : pathStart - 1);
    if (atSign != std::string::npos && atSign >= hostStart && atSign < pathStart) {
        const std::string info = text.substr(hostStart, atSign - hostStart);
        // The password is added on its own as well, because it may turn up in a message without
        // the user name. For "user:pass1@host/?k=value&n" the masks are "user:pass1", "pass1" and
        // "value".
        addMask(s.secrets, info);
        if (const size_t colon = info.find(':'); colon != std::string::npos)
            addMask(s.secrets, info.substr(colon + 1));
    }
    const size_t query = text.find('?', hostStart);
    if (query == std::string::npos) return;
    const size_t fragment = text.find('#', query);
    const std::string q =
        text.substr(query + 1, (fragment == std::string::npos ? text.size() : fragment) - query - 1);
    size_t from = 0;
    // The last pair sets from to one past the size, which ends the loop. An empty query takes a
    // single harmless turn.
    while (from <= q.size()) {
        size_t amp = q.find('&', from);
        if (amp == std::string::npos) amp = q.size();
        const std::string pair = q.substr(from, amp - from);
        // Split at the first "=", so a value that contains more of them is kept whole.
        if (const size_t eq = pair.find('='); eq != std::string::npos)
            addMask(s.secrets, pair.substr(eq + 1));
        from = amp + 1;
    }
}

void Log::clearSecrets() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.secretsMutex);
    s.secrets.clear();
}

std::string Log::masked(const std::string& message) {
    auto& s = state();
    std::string out = message;
    {
        std::lock_guard<std::mutex> lock(s.secretsMutex);
        for (const std::string& secret : s.secrets) {
            // The search goes on behind the inserted "***", so the replacement is not searched
            // again for the same secret.
            for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
                out.replace(at, secret.size(), "***");
        }
    }
    maskUserInfoPasswords(out);
    return out;
}

namespace {
std::string stampNow() {
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tmv);
    return stamp;
}

void openFileLocked(LogState& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    s.fileBytes = 0;
    if (!s.file) {
        // Printed directly, because Log::write would wait for the mutex the caller already holds.
        std::fprintf(stderr, "[W log] cannot open log file %s\n", s.path.c_str());
        return;
    }
    const long at = std::ftell(s.file);
    // What the file already holds counts toward the limit; an error from ftell counts as empty.
    s.fileBytes = at > 0 ? static_cast<size_t>(at) : 0;
}

// One line out to every sink, the file rotated first when it is full.
void emitLocked(LogState& s, const std::string& line) {
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        const std::string text = stampNow() + " " + line + "\n";
        // Rotates before a line that would pass the limit, so lines are not split between files.
        // The test for a non-empty file lets a line larger than the limit go into a fresh one
        // instead of rotating for nothing.
        if (s.fileBytes > 0 && s.fileBytes + text.size() > Log::kMaxFileBytes) {
            std::fclose(s.file);
            s.file = nullptr;
            std::rename(s.path.c_str(), (s.path + ".1").c_str());
            openFileLocked(s);
        }
        if (s.file) {
            std::fwrite(text.data(), 1, text.size(), s.file);
            // Flushed line by line, so that a crash does not lose lines still sitting in the stdio
            // buffer.
            std::fflush(s.file);
            s.fileBytes += text.size();
        }
    }
    s.recent.push_back(line);
    while (s.recent.size() > 1000) s.recent.pop_front();
}

constexpr size_t kSeenLines = 16;

// Puts the count after the "[L tag] " prefix, as in "[W audio] (repeated 3 more times) text". The
// first writing is not counted. It emits directly, so the summary does not itself enter the seen
// lines.
void emitRepeatsLocked(LogState& s, const LogState::Seen& seen) {
    if (seen.repeats == 0) return;
    const size_t close = seen.line.find("] ");
    const size_t cut = close == std::string::npos ? 0 : close + 2;
    emitLocked(s, seen.line.substr(0, cut) + "(repeated " + std::to_string(seen.repeats) + " more times) " +
                      seen.line.substr(cut));
}

void flushRepeatsLocked(LogState& s) {
    std::deque<LogState::Seen> seen;
    // Empties the list as well, so a line that comes again after a flush is written anew.
    seen.swap(s.seen);
    for (const auto& entry : seen) emitRepeatsLocked(s, entry);
}
}  // namespace

void Log::setFile(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Done before the file is closed, so that the counts land in the file that has their lines.
    flushRepeatsLocked(s);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path = path;
    if (!path.empty()) openFileLocked(s);
}

void Log::flushRepeats() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    flushRepeatsLocked(s);
}

std::string Log::bodyText(const std::string& body) {
    if (body.size() <= kMaxBodyBytes) return body;
    std::string head;
    for (size_t i = 0; i < kBodyHeadBytes; ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        // Bytes outside printable ASCII become dots, which keeps line breaks and control codes out
        // of the log; a multi-byte character gives several dots.
        head += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
    }
    return "(" + std::to_string(body.size()) + " bytes, beginning \"" + head + "\")";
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
    // Built without a time stamp, or no two lines would ever match. Masking comes first, so
    // messages that differ only in a secret count as repeats.
    std::string line = std::string("[") + levelName(level) + " " + (tag ? tag : "") + "] " + masked(message);
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& entry : s.seen) {
        if (entry.line == line) {
            // The entry keeps its place, so even a line that comes constantly leaves after 16
            // newer distinct ones and is then written again.
            ++entry.repeats;
            return;
        }
    }
    emitLocked(s, line);
    s.seen.push_back({line, 0});
    // The 17th distinct line pushes out the oldest, whose count is emitted after the new line.
    if (s.seen.size() > kSeenLines) {
        const LogState::Seen oldest = s.seen.front();
        s.seen.pop_front();
        emitRepeatsLocked(s, oldest);
    }
}

void Log::writef(LogLevel level, const char* tag, const char* fmt, ...) {
    if (level < state().level) return;
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    // Measuring uses up its argument list, so it works on a copy and the real formatting gets the
    // original.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string msg(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is for the terminator, which falls on the string's own.
    if (n > 0) std::vsnprintf(msg.data(), msg.size() + 1, fmt, ap);
    va_end(ap);
    write(level, tag, msg);
}

std::string Log::recent(size_t maxLines) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string out;
    // Asking for 0 lines starts at the end and returns an empty text.
    size_t start = s.recent.size() > maxLines ? s.recent.size() - maxLines : 0;
    for (size_t i = start; i < s.recent.size(); ++i) out += s.recent[i] + "\n";
    return out;
}

void Log::clearRecent() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Flushed first, so that counts of earlier lines are cleared too and do not appear in the list
    // later.
    flushRepeatsLocked(s);
    s.recent.clear();
}

}  // namespace eng
