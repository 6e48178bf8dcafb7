// The game's sounds, played as the game plays them (its sound service, the stored volume, the
// engine's mixer), through a real audio device: SDL's "disk" driver, which writes every mixed
// sample to a file. The file is read back and measured, so a sound that decodes to silence, a
// volume that never reaches the mixer or a device path that drops the samples all show here,
// where the tests' dummy driver would not hear them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/Audio.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/SoundCtrl.h"

namespace {

namespace fs = std::filesystem;

struct Level {
    double rmsDb = -200, peak = 0;
};

// Loudness of the stereo 16-bit samples written to the sink after byte `from`.
Level measure(const fs::path& sink, std::uintmax_t from) {
    std::ifstream in(sink, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t n = bytes.size() / 2;
    if (n == 0) return {};
    double sum = 0, peak = 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        const double v = s / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(n));
    return {rms > 0 ? 20 * std::log10(rms) : -200, peak};
}

class SoundSink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::Log::setEchoToStderr(false);
        dir_ = fs::temp_directory_path() / ("sound_sink_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        sink_ = dir_ / "mixed.raw";
        // Before the audio subsystem starts: the file sink instead of the tests' dummy device.
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", sink_.c_str(), 1);
        auto* fu = eng::FileUtils::getInstance();
        std::vector<std::string> roots;
        for (const char* env : {"GOLF_GENERATED_RESOURCES", "GOLF_TEST_RESOURCES"})
            if (const char* v = std::getenv(env)) roots.push_back(v);
        fu->setResourceRoots(roots);
        eng::UserDefault::getInstance()->open((dir_ / "store.sqlite").string());
        opened_ = eng::Audio::getInstance()->init(false);
    }
    static void TearDownTestSuite() {
        eng::Audio::getInstance()->shutdown();
        eng::UserDefault::getInstance()->close();
        fs::remove_all(dir_);
    }
    // Plays the sound through the game's service and waits until the device has taken it.
    static Level playAndMeasure(const std::string& sound, bool soundOn = true) {
        SDL_PauseAudio(0);
        const std::uintmax_t before = fs::exists(sink_) ? fs::file_size(sink_) : 0;
        SoundCtrl sounds;
        sounds.applyStoredVolume();
        const int id = sounds.playSound(sound);
        EXPECT_EQ(id > 0, soundOn) << sound;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (id > 0 && eng::Audio::getInstance()->isEffectPlaying(id) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return measure(sink_, before);
    }
    static inline fs::path dir_, sink_;
    static inline bool opened_ = false;
};

TEST_F(SoundSink, EveryButtonAndCardSoundReachesTheDevice) {
    ASSERT_TRUE(opened_) << "the file sink did not open as an audio device";
    ASSERT_TRUE(fs::exists(sink_));
    const char* sounds[] = {"sound/place_card-wav.mp3", "sound/card_error-wav.mp3",
                            "sound/draw_card1-wav.mp3", "sound/victory-wav.mp3",
                            "sound/main_menu_slide_in-wav.wav"};
    for (const char* sound : sounds) {
        SCOPED_TRACE(sound);
        const Level level = playAndMeasure(sound);
        std::fprintf(stderr, "%s: %.1f dBFS RMS, peak %.2f\n", sound, level.rmsDb, level.peak);
        // Clearly audible, and not clipped flat.
        EXPECT_GT(level.rmsDb, -35.0);
        EXPECT_GT(level.peak, 0.05);
        EXPECT_LT(level.peak, 1.0);
    }
}

TEST_F(SoundSink, TheStoredVolumeAndTheSoundSwitchReachTheMixer) {
    ASSERT_TRUE(opened_);
    auto* store = eng::UserDefault::getInstance();
    store->setIntegerForKey("strgVolume", 100);
    const Level full = playAndMeasure("sound/place_card-wav.mp3");
    store->setIntegerForKey("strgVolume", 25);
    const Level quarter = playAndMeasure("sound/place_card-wav.mp3");
    // A quarter of the amplitude is 12 dB down.
    EXPECT_NEAR(full.rmsDb - quarter.rmsDb, 12.0, 1.5);
    store->setBoolForKey("isSoundOn", false);
    const Level off = playAndMeasure("sound/place_card-wav.mp3", false);
    EXPECT_LT(off.peak, 0.001);
    store->setBoolForKey("isSoundOn", true);
    store->setIntegerForKey("strgVolume", 100);
}

}  // namespace
