/*
 * Runs the audio engine with a device and in silent mode, using a generated tone and a broken file
 * in a temporary folder. Sounds are asked for by a name relative to that folder, and the returned
 * id is then used to query or stop them. The engine is one shared object, so each test calls init
 * itself and the fixture shuts it down afterwards. Failures show up as an id of -1 and as lines in
 * the recent log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "TempDir.h"
#include "audio/Audio.h"
#include "base/FileUtils.h"
#include "base/Log.h"

using eng::Audio;

namespace {
// A mono 16-bit PCM WAV file with a one-second tone.
void writeWav(const std::string& path) {
    const uint32_t rate = 22050, samples = rate;
    // Two bytes per sample: 22050 samples make 44100 bytes.
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's own byte order, which matches WAV's on little-endian
    // machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples, 44136 in total.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, followed by the bytes per sample frame (2) and the bits per sample (16).
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A step of 0.1 radians at 22050 samples a second is a tone of about 351 Hz, with a peak of
    // 8000 out of 32767.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
}

size_t occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // The search resumes one character after the start of a match, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        writeWav(tmp.file("sound/click.mp3"));  // a WAV under an .mp3 name, as some shipped sounds are
        { std::ofstream(tmp.file("sound/broken.wav")) << "RIFF but not really a sound"; }
        eng::FileUtils::getInstance()->setResourceRoots({tmp.path()});
        eng::FileUtils::getInstance()->setSearchPaths({});
        audio->clearRecentEffects();
    }
    void TearDown() override { audio->shutdown(); }
    TempDir tmp;
    // Members are initialised in order before SetUp runs, so the folder exists by the time the
    // sound files are written; an ofstream would not create it. The value itself is not checked.
    bool made = std::filesystem::create_directories(tmp.file("sound"));
    Audio* audio = Audio::getInstance();
};
}  // namespace

TEST_F(AudioTest, PlaysAWavByContentAndStopsIt) {
    ASSERT_TRUE(audio->init(false)) << eng::Log::recent();  // the dummy driver opens
    EXPECT_TRUE(audio->preloadEffect("sound/click.mp3"));
    // The looping sound cannot end by itself, so if it stops playing, stopEffect was the cause.
    int looped = audio->playEffect("sound/click.mp3", true);
    int once = audio->playEffect("sound/click.mp3", false, 2.0f, -1.0f, 0.5f);
    ASSERT_GT(looped, 0);
    ASSERT_GT(once, 0);
    EXPECT_NE(looped, once);
    EXPECT_TRUE(audio->isEffectPlaying(looped));
    EXPECT_TRUE(audio->isEffectPlaying(once));

    audio->stopEffect(looped);
    EXPECT_FALSE(audio->isEffectPlaying(looped));
    EXPECT_TRUE(audio->isEffectPlaying(once));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(once));
    audio->stopEffect(looped);  // stopping again, or an id never handed out, is harmless
    audio->stopEffect(12345);
}

TEST_F(AudioTest, MissingOrUndecodableSoundsAreLoggedOnceAndNeverPlay) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "device");
        audio->init(silent);
        // Emptied for each round, so each mode must log the missing file once on its own.
        eng::Log::clearRecent();
        const char* broken = silent ? nullptr : "sound/broken.wav";  // silent mode decodes nothing
        for (const char* name : {"sound/missing.wav", broken}) {
            if (!name) continue;
            SCOPED_TRACE(name);
            // Three attempts, two to play and one to preload, may leave just one log line.
            EXPECT_EQ(audio->playEffect(name), -1);
            EXPECT_EQ(audio->playEffect(name), -1);
            EXPECT_FALSE(audio->preloadEffect(name));
            EXPECT_EQ(occurrences(eng::Log::recent(), name), 1u) << eng::Log::recent();
        }
        EXPECT_GT(audio->playEffect("sound/click.mp3"), 0);  // the good sound still plays
        audio->shutdown();
    }
}

TEST_F(AudioTest, SilentModeHandsOutIdsAndRecordsWhatWasAskedFor) {
    // False here means that no device was opened; silent mode still works and hands out ids.
    EXPECT_FALSE(audio->init(true));
    EXPECT_TRUE(audio->isSilent());
    int a = audio->playEffect("sound/click.mp3");
    int b = audio->playEffect("sound/click.mp3", true);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    audio->stopEffect(b);
    audio->playEffect("sound/missing.wav");
    auto recent = audio->recentEffects();
    // The request for the missing file is recorded although it cannot play, while stopEffect adds
    // nothing.
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.back(), "sound/missing.wav");

    // Five more than the list holds, enough to push out the three earlier entries, including the
    // missing sound.
    for (size_t i = 0; i < Audio::kRecentEffects + 5; ++i) audio->playEffect("sound/click.mp3");
    recent = audio->recentEffects();
    EXPECT_EQ(recent.size(), Audio::kRecentEffects);  // the oldest fall off
    EXPECT_EQ(recent.front(), "sound/click.mp3");
}

TEST_F(AudioTest, EffectsVolumeStaysWithinRange) {
    audio->init(false);
    // Volumes are held to 0 to 1: 1.5 becomes 1 and -0.5 becomes 0. NaN must give 0, and it needs
    // care because each ordered comparison with it is false.
    const struct {
        float in, out;
    } cases[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}, {0.75f, 0.75f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.out) << c.in;
    }
}
