#pragma once
// The game's sound service: every effect the game plays goes through it, so the player's sound
// switch ("isSoundOn", default on) and the effect volume apply everywhere. Reached through the
// ClientCtrl singleton. Main thread only.
#include <string>

class SoundCtrl {
public:
    virtual ~SoundCtrl() = default;

    // The stored "isSoundOn" value (true when never set).
    bool isSoundOn();
    // Plays the effect file when sound is on (pitch 1, pan 0, gain 1); the engine's effect id, or
    // -1 when sound is off or the file cannot be played.
    int playSound(const std::string& path, bool loop = false);
    // Sets the engine's effect volume (0 to 1; values outside are clamped) when sound is on.
    void setEffectVolume(float volume);

    // The stored "strgVolume" percent, kept within 0..100 (a stored value outside is reset to the
    // nearest bound with a log line). 100 when never set.
    static int storedVolumePercent();
    // Applies the stored volume (the start screen does this at launch).
    void applyStoredVolume();
};
