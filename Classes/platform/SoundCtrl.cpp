/*
 * Gates effect playback and volume changes on the stored sound switch, which is read again for
 * each call.
 */
#include "platform/SoundCtrl.h"

#include <algorithm>

#include "audio/Audio.h"
#include "base/Log.h"
#include "base/UserDefault.h"

namespace {
const char* const kTag = "sound";
const char* const kSoundOnKey = "isSoundOn";
const char* const kVolumeKey = "strgVolume";
constexpr int kDefaultVolume = 100;
}  // namespace

bool SoundCtrl::isSoundOn() {
    return eng::UserDefault::getInstance()->getBoolForKey(kSoundOnKey, true);
}

int SoundCtrl::playSound(const std::string& path, bool loop) {
    if (!isSoundOn()) return -1;
    return eng::Audio::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void SoundCtrl::setEffectVolume(float volume) {
    if (!isSoundOn()) return;
    eng::Audio::getInstance()->setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

int SoundCtrl::storedVolumePercent() {
    auto* store = eng::UserDefault::getInstance();
    const int stored = store->getIntegerForKey(kVolumeKey, kDefaultVolume);
    // Writing the clamped value back means one warning per bad value: 130 is stored as 100, -5 as
    // 0, and the next read returns early.
    if (stored >= 0 && stored <= 100) return stored;
    const int fixed = std::clamp(stored, 0, 100);
    ENG_LOGW(kTag, "stored volume %d is outside 0..100; reset to %d", stored, fixed);
    store->setIntegerForKey(kVolumeKey, fixed);
    return fixed;
}

void SoundCtrl::applyStoredVolume() {
    // A percent of 35 becomes 0.35f. The stored value is read, and repaired if needed, even when
    // sound is off, because the switch is checked only inside setEffectVolume.
    setEffectVolume(static_cast<float>(storedVolumePercent()) / 100.0f);
}
