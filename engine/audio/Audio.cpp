/*
 * Plays sound effects on a fixed set of mixer channels and caches the decoded samples. A play
 * request is recorded, its path resolved, the file decoded into chunks_, a resampled copy taken
 * from pitched_ if the pitch calls for one, and the result started on a free channel whose id and
 * gain go into channels_. The open device and deviceOpen_ decide whether calls reach the mixer or
 * take the silent branch. When a channel ends, a task posted to the main thread parks the device
 * if nothing else plays.
 */
#include "audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace eng {
namespace {
constexpr const char* kTag = "audio";
// The number of effects that can sound at once; with all of them busy, playEffect answers -1.
constexpr int kChannels = 32;
}  // namespace

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();
    return instance;
}

// The flag is set before anything is tried, so a silent or failed start is not repeated: later
// calls just return deviceOpen_ until shutdown() clears it.
bool Audio::init(bool silent) {
    if (initialised_) return deviceOpen_;
    initialised_ = true;
    if (silent) {
        ENG_LOGI(kTag, "running silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGW(kTag, "no audio device (%s); running silent", SDL_GetError());
        return false;
    }
    sdlAudioStarted_ = true;
    mixInitFlags_ = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        ENG_LOGW(kTag, "cannot open the audio device (%s); running silent", Mix_GetError());
        // Undoes the steps above in reverse, so that shutdown() does not release them a second
        // time.
        if (mixInitFlags_) Mix_Quit();
        mixInitFlags_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted_ = false;
        return false;
    }
    deviceOpen_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, Channel{});
    // A volume set before the device was open has only been stored; this brings it to the
    // channels.
    for (int i = 0; i < kChannels; ++i) applyVolume(i);
    // The mixer does not say which device it opened: the one device playing is it.
    for (SDL_AudioDeviceID id = 1; id < 64 && !deviceId_; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) deviceId_ = id;
    Mix_ChannelFinished(&Audio::channelDone);
    ENG_LOGI(kTag, "audio device open");
    park();
    return true;
}

// From here until unpark() the main thread owns the device lock. SDL's locks are recursive, so
// mixer calls made on the main thread still get through. Without a known device id nothing is
// parked and the device keeps running.
void Audio::park() {
    if (!deviceOpen_ || !deviceId_ || parked_) return;
    SDL_PauseAudioDevice(deviceId_, 1);
    // The device thread takes this lock before each buffer: held, it keeps the thread asleep.
    SDL_LockAudioDevice(deviceId_);
    parked_ = true;
}

// Must run on the thread that called park(), because a lock is released by its owner.
void Audio::unpark() {
    if (!parked_) return;
    parked_ = false;
    SDL_UnlockAudioDevice(deviceId_);
    SDL_PauseAudioDevice(deviceId_, 0);
}

// Counts the channels when the task runs, not when the effect ended, so an effect started in
// between keeps the device awake.
void Audio::parkIfSilent() {
    if (deviceOpen_ && Mix_Playing(-1) == 0) park();
}

void Audio::channelDone(int) {
    // On the device's thread (or inside a halt on the main one): the check waits for the main thread.
    MainThreadQueue::instance().post([] { getInstance()->parkIfSilent(); });
}

// No chunk is in both maps: when pitchedChunk falls back to its source it stores nothing, so each
// chunk is freed once.
void Audio::freeChunks() {
    for (auto& [path, chunk] : pitched_) Mix_FreeChunk(chunk);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    pitched_.clear();
    chunks_.clear();
}

void Audio::shutdown() {
    if (deviceOpen_) {
        unpark();  // closing waits for the device thread, which must not wait for the lock
        // The callback goes first so that the halt posts no parking checks, and the halt comes
        // before freeing so that no channel still reads the samples. A check posted earlier finds
        // deviceOpen_ false and does nothing. nextId_ is not reset, so ids stay distinct across a
        // restart.
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        freeChunks();
        Mix_CloseAudio();
    }
    if (mixInitFlags_) Mix_Quit();
    if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixInitFlags_ = 0;
    sdlAudioStarted_ = deviceOpen_ = initialised_ = false;
    deviceId_ = 0;
    channels_.clear();
    checked_.clear();
    reported_.clear();
}

void Audio::reportOnce(const std::string& name, const std::string& message) {
    // insert() reports true only for a name not yet in the set. A second, different failure of the
    // same name is therefore not logged.
    if (reported_.insert(name).second) ENG_LOGW(kTag, "%s", message.c_str());
}

std::string Audio::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) reportOnce(path, "sound file not found: " + path);
    return full;
}

// The returned chunk belongs to chunks_. A failure is not cached, so the next request reads the
// file again, though it logs nothing new.
Mix_Chunk* Audio::chunkFor(const std::string& fullPath, const std::string& name) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    bool ok = false;
    std::string why;
    std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(fullPath, &ok, &why);
    if (!ok || data.empty()) {
        reportOnce(name, "cannot read sound file " + name + " (" + fullPath +
                             "): " + (ok ? "the file is empty" : why));
        return nullptr;
    }
    // The stream only points into data, which must live until decoding ends. The chunk has its own
    // samples, so data may go at return.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes by content, whatever the name
    if (!chunk) {
        reportOnce(name, "cannot decode sound file " + name + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[fullPath] = chunk;
    return chunk;
}

// A copy of the effect resampled so that it plays `pitch` times faster (and higher).
Mix_Chunk* Audio::pitchedChunk(Mix_Chunk* source, const std::string& fullPath, float pitch) {
    // Pitch is rounded to hundredths so that close values share one copy: 1.256 gives key 126,
    // while 1.004 gives 100 and uses the source itself.
    int key = static_cast<int>(std::lround(pitch * 100.0f));
    if (key == 100) return source;
    auto it = pitched_.find({fullPath, key});
    if (it != pitched_.end()) return it->second;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The resampling below reads 16-bit samples in native byte order. For another format, and for
    // the failures further down, the effect plays at its normal pitch.
    if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) return source;
    const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
    size_t inFrames = source->alen / (sizeof(int16_t) * static_cast<size_t>(channels));
    double step = key / 100.0;
    // Key 150 gives a step of 1.5, so 3000 input frames become 2000.
    size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / step);
    if (inFrames < 2 || outFrames == 0) return source;
    size_t bytes = outFrames * static_cast<size_t>(channels) * sizeof(int16_t);
    auto* out = static_cast<int16_t*>(SDL_malloc(bytes));
    if (!out) return source;
    // Linear interpolation between neighbouring frames, channel by channel. With step 1.5, output
    // frame 3 reads position 4.5, halfway between input frames 4 and 5. The clamps keep both
    // indexes within the last frame.
    for (size_t f = 0; f < outFrames; ++f) {
        double pos = static_cast<double>(f) * step;
        size_t i0 = std::min(static_cast<size_t>(pos), inFrames - 1);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        double frac = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            double a = in[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            double b = in[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(a + (b - a) * frac));
        }
    }
    // Both blocks come from SDL's allocator because Mix_FreeChunk gives them back to it.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(out);
        return source;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = MIX_MAX_VOLUME;
    pitched_[{fullPath, key}] = chunk;
    return chunk;
}

int Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Recorded before any check, so requests that fail are listed too.
    recent_.push_back(path);
    while (recent_.size() > kRecentEffects) recent_.pop_front();
    std::string full = resolve(path);
    if (full.empty()) return -1;
    // Silent mode reads a file once to prove it readable, then relies on checked_. The id handed
    // out belongs to no channel, and isEffectPlaying answers false for it.
    if (!deviceOpen_) {
        if (!checked_.count(full)) {
            bool ok = false;
            std::string why;
            // The left side of && runs first, so ok is tested after the call has set it.
            ok = !FileUtils::getInstance()->getDataFromFile(full, &ok, &why).empty() && ok;
            if (!ok) {
                reportOnce(path, "cannot read sound file " + path + " (" + full +
                                     "): " + (why.empty() ? "the file is empty" : why));
                return -1;
            }
            checked_.insert(full);
        }
        return nextId_++;
    }
    Mix_Chunk* chunk = chunkFor(full, path);
    if (!chunk) return -1;
    // Tested before the clamp because std::clamp lets NaN through. Infinity also becomes 1, not 4.
    if (!std::isfinite(pitch)) pitch = 1.0f;
    chunk = pitchedChunk(chunk, full, std::clamp(pitch, 0.25f, 4.0f));
    unpark();
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        ENG_LOGW(kTag, "no free channel for %s", path.c_str());
        if (channel >= 0) Mix_HaltChannel(channel);
        // Undoes the unpark() above if nothing is playing after all.
        parkIfSilent();
        return -1;
    }
    int id = nextId_++;
    // Replaces the id of the effect that used this channel before, so that the old id no longer
    // matches. A negative gain becomes 0 and one that is not finite becomes 1.
    channels_[static_cast<size_t>(channel)] = Channel{id, std::isfinite(gain) ? std::max(0.0f, gain) : 1.0f};
    applyVolume(channel);
    float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan -1 gives 255
    // and 0.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes any panning of an earlier effect
    return id;
}

void Audio::applyVolume(int channel) {
    float g = channels_[static_cast<size_t>(channel)].gain;
    // Volume 0.5 with gain 1.5 gives 96 of 128. Gain 3 at full volume is cut to 128, so a gain
    // above 1 is heard only while the overall volume leaves room.
    int v = static_cast<int>(std::lround(volume_ * g * MIX_MAX_VOLUME));
    Mix_Volume(channel, std::clamp(v, 0, MIX_MAX_VOLUME));
}

void Audio::stopEffect(int id) {
    if (!deviceOpen_ || id <= 0) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id == id) {
            // An id stays in the table after its effect ends by itself, hence the check. A halt
            // runs channelDone, which leads to parking.
            if (Mix_Playing(static_cast<int>(i))) Mix_HaltChannel(static_cast<int>(i));
            channels_[i].id = 0;
        }
    }
}

void Audio::stopAllEffects() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    for (auto& c : channels_) c.id = 0;
}

bool Audio::isEffectPlaying(int id) const {
    if (!deviceOpen_ || id <= 0) return false;
    for (size_t i = 0; i < channels_.size(); ++i) {
        // A finished effect may still be found here, so the mixer gives the answer.
        if (channels_[i].id == id) return Mix_Playing(static_cast<int>(i)) != 0;
    }
    return false;
}

void Audio::setEffectsVolume(float volume) {
    if (!std::isfinite(volume)) {
        ENG_LOGW(kTag, "effects volume must be a number from 0 to 1; kept at %.2f", volume_);
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    for (int i = 0; i < static_cast<int>(channels_.size()); ++i) applyVolume(i);
}

// Only the normal pitch is prepared; a resampled copy is made at the first play that needs it. In
// silent mode success goes into checked_, which spares playEffect the read.
bool Audio::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return false;
    if (!deviceOpen_) {
        bool ok = false;
        std::string why;
        ok = !FileUtils::getInstance()->getDataFromFile(full, &ok, &why).empty() && ok;
        if (!ok)
            reportOnce(path, "cannot read sound file " + path + " (" + full +
                                 "): " + (why.empty() ? "the file is empty" : why));
        if (ok) checked_.insert(full);
        return ok;
    }
    return chunkFor(full, path) != nullptr;
}

void Audio::unloadEffect(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty() || !deviceOpen_) return;
    // Channels holding the chunk are halted before it is freed, since the mixer would otherwise
    // read released samples.
    auto release = [&](Mix_Chunk* chunk) {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (Mix_GetChunk(static_cast<int>(i)) == chunk) Mix_HaltChannel(static_cast<int>(i));
        }
        Mix_FreeChunk(chunk);
    };
    // One file can have several copies, one for each pitch key, so the whole map is searched by
    // path.
    for (auto it = pitched_.begin(); it != pitched_.end();) {
        if (it->first.first == full) {
            release(it->second);
            it = pitched_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = chunks_.find(full); it != chunks_.end()) {
        release(it->second);
        chunks_.erase(it);
    }
}

std::vector<std::string> Audio::recentEffects() const {
    return {recent_.begin(), recent_.end()};
}

}  // namespace eng
