#pragma once
// Sound effects through SDL_mixer.
//
// Effects are resolved through FileUtils, decoded by their content (a WAV file named ".mp3" plays)
// and cached by resolved path. Silent mode (headless runs, or no audio device) decodes nothing
// and plays nothing but still checks that the file exists, hands out effect ids and records the
// request, so tests can see which sounds the game asked for. A missing or undecodable file is
// logged once, naming it, and playEffect answers -1. Main thread only.
//
// While nothing plays the device is paused and its thread parked (it waits on the device's lock,
// so it neither wakes nor writes silence); the next effect takes it back before it is mixed, so
// it starts with the device's usual latency. The end of the last effect parks it again, on the
// main thread (through MainThreadQueue).
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace eng {

class Audio {
public:
    static Audio* getInstance();

    // Opens the audio device unless `silent`; with no usable device it falls back to silence
    // (one log line). False when running silent.
    bool init(bool silent);
    void shutdown();
    bool isSilent() const { return !deviceOpen_; }
    // The open device is paused with its thread parked (nothing plays).
    bool isParked() const { return parked_; }

    // An effect id (> 0), or -1 when the file is missing or cannot be played. pitch scales the
    // playback speed (0.25 to 4), pan runs from -1 (left) to 1 (right), gain scales the volume.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    bool isEffectPlaying(int id) const;

    // Volume of all effects, 0 to 1 (values outside are clamped).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return volume_; }

    // Loads and caches the effect; false when it is missing or cannot be decoded.
    bool preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // The paths most recently passed to playEffect, oldest first.
    std::vector<std::string> recentEffects() const;
    void clearRecentEffects() { recent_.clear(); }
    static constexpr size_t kRecentEffects = 32;

private:
    Audio() = default;
    struct Channel {
        int id = 0;
        float gain = 1.0f;
    };
    // The resolved path, or "" (logged once) when the file is missing.
    std::string resolve(const std::string& path);
    Mix_Chunk* chunkFor(const std::string& fullPath, const std::string& name);
    Mix_Chunk* pitchedChunk(Mix_Chunk* source, const std::string& fullPath, float pitch);
    void applyVolume(int channel);
    void reportOnce(const std::string& name, const std::string& message);
    void freeChunks();
    void park();
    void unpark();
    void parkIfSilent();
    static void channelDone(int channel);

    bool initialised_ = false;
    bool deviceOpen_ = false;
    bool sdlAudioStarted_ = false;
    unsigned deviceId_ = 0;  // the mixer's device
    bool parked_ = false;
    int mixInitFlags_ = 0;
    float volume_ = 1.0f;
    int nextId_ = 1;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
    std::set<std::string> checked_;   // silent mode: files known to be readable
    std::set<std::string> reported_;  // files whose failure has been logged
    std::deque<std::string> recent_;
};

}  // namespace eng
