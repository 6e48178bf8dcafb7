#pragma once
// Platform log: levels, to stderr and to a log file in the data folder.
//
// The log stays bounded: the file rotates when it passes kMaxFileBytes (the full file becomes
// "<file>.1", replacing an older one, so two files are kept), a line that comes again while it is
// among the last 16 distinct lines (the same tag and text) is written once, and its count
// follows as "(repeated N more times) <text>" once it leaves them (or at flushRepeats()), and
// reply bodies go through bodyText().
#include <cstdarg>
#include <cstddef>
#include <string>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

class Log {
public:
    // Opens (appends to) the log file; an empty path logs to stderr only.
    static void setFile(const std::string& path);
    static constexpr size_t kMaxFileBytes = size_t{5} << 20;
    // A body as it may be logged: whole up to kMaxBodyBytes, else its size and first bytes.
    static constexpr size_t kMaxBodyBytes = 512;
    static constexpr size_t kBodyHeadBytes = 64;
    static std::string bodyText(const std::string& body);
    // Writes the count of a repeated line still held back (at exit).
    static void flushRepeats();
    static void setLevel(LogLevel level);
    static LogLevel level();
    // Mirror to stderr (on by default; tests may switch it off to keep output short).
    static void setEchoToStderr(bool on);
    static void write(LogLevel level, const char* tag, const std::string& message);
    static void writef(LogLevel level, const char* tag, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    // Texts that never reach the log: every occurrence in a line is written as "***". A URL gives
    // its user info and its query values (the URL's own address stays readable); any other text
    // is masked whole. Texts shorter than kMinSecret are not masked (they would garble every
    // line). Whatever the secrets, the password of a URL's user info ("//user:pass@") is masked
    // in every line.
    static constexpr size_t kMinSecret = 4;
    static void addSecret(const std::string& text);
    static void clearSecrets();
    // The message as it is written: secrets and user-info passwords masked.
    static std::string masked(const std::string& message);

    // The most recent lines, newest last (for tests and the headless driver).
    static std::string recent(size_t maxLines = 200);
    static void clearRecent();
};

}  // namespace eng

#define ENG_LOGD(tag, ...) ::eng::Log::writef(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::Log::writef(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::Log::writef(::eng::LogLevel::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::Log::writef(::eng::LogLevel::Error, tag, __VA_ARGS__)
