/*
 * Collects log entries in one string and passes each on to the engine log. The three
 * addDebugMessage overloads only format their number and meet in append, which shares the mutex
 * with takeText and setContext.
 */
#include "PVPLogger.h"

#include <chrono>
#include <cstdio>

#include "base/Log.h"
#include "base/UserDefault.h"

namespace PVPSdk {

namespace {
// Zero point of the entry clock, which counts seconds; a steady clock does not jump when the
// system time is changed.
const auto kStart = std::chrono::steady_clock::now();
}

PVPLogger* PVPLogger::getInstance() {
    // Never deleted, so code that logs during program exit still finds a live object.
    static PVPLogger* instance = new PVPLogger();
    return instance;
}

PVPLogger::PVPLogger() : text_(eng::UserDefault::getInstance()->getStringForKey("PVPLog", "")) {}

void PVPLogger::append(const std::string& message, const std::string& suffix) {
    const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
    char head[96];
    std::lock_guard<std::mutex> lock(mutex_);
    std::snprintf(head, sizeof head, "|%.12g,p%llu,r", clock, static_cast<unsigned long long>(playerId_));
    text_ += head;
    text_ += roomId_.empty() ? std::string("0") : roomId_;
    text_ += ',';
    text_ += message;
    text_ += suffix;
    if (text_.size() > kMaxText) {
        // Drop whole entries from the front.
        const size_t cut = text_.find('|', text_.size() - kMaxText);
        text_.erase(0, cut == std::string::npos ? text_.size() - kMaxText : cut);
    }
    // Still under the mutex, so both logs keep the same order. The mutex is not recursive: nothing
    // called from here may log through PVPLogger again.
    eng::Log::write(eng::LogLevel::Debug, "pvp", message + suffix);
}

void PVPLogger::addDebugMessage(const std::string& message) {
    append(message, "");
}
void PVPLogger::addDebugMessage(const std::string& message, int value) {
    append(message, " " + std::to_string(value));
}
void PVPLogger::addDebugMessage(const std::string& message, float value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, " %f", static_cast<double>(value));
    append(message, buf);
}

std::string PVPLogger::takeText() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    out.swap(text_);
    return out;
}

void PVPLogger::setContext(uint64_t playerId, const std::string& roomId) {
    std::lock_guard<std::mutex> lock(mutex_);
    playerId_ = playerId;
    roomId_ = roomId;
}

}  // namespace PVPSdk
