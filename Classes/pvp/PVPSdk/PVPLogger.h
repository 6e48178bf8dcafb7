#pragma once
// The SDK's own log: a text buffer written from every thread under its own mutex. It starts with
// the text stored under "PVPLog" in the key-value store. Each entry is
// "|<clock>,p<player id>,r<room id>,<message>[ <number>]". Every entry also goes to the engine log.
// The player and room ids are the ones the main thread last published with setContext(), so the
// transport's threads never read the SDK objects. The buffer keeps at most kMaxText bytes: when
// nobody takes the text, the oldest entries go (every frame writes one, so it would grow without
// end in a long session).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace PVPSdk {

class PVPLogger {
public:
    static constexpr size_t kMaxText = size_t{256} * 1024;
    static PVPLogger* getInstance();
    void addDebugMessage(const std::string& message);
    void addDebugMessage(const std::string& message, int value);
    void addDebugMessage(const std::string& message, float value);
    // Takes the whole text and empties the buffer.
    std::string takeText();
    void setContext(uint64_t playerId, const std::string& roomId);

private:
    PVPLogger();
    void append(const std::string& message, const std::string& suffix);
    std::mutex mutex_;
    std::string text_;
    uint64_t playerId_ = 0;
    std::string roomId_;
};

}  // namespace PVPSdk
