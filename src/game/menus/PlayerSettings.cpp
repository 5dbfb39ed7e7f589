/*
 * Reads and writes the player's settings through the settings store, which holds the one copy:
 * nothing here caches a value. Getters tidy what they read and setters tidy what they write by the
 * same rules, so both sides agree on the allowed values. The volumes are also pushed to the mixer,
 * after each volume change and when a world is created.
 */
#include "game/menus/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/services/SettingsStore.h"

namespace game {
namespace {

// The finite check comes first because clamp lets NaN through. After it, 0.37 becomes 3.7 steps,
// rounds to 4 and returns 0.4, while 1.3 is clamped to 1.
float stepVolume(float v) {
    if (!std::isfinite(v)) return 1.0f;
    return std::round(std::clamp(v, 0.0f, 1.0f) / PlayerSettings::kVolumeStep) * PlayerSettings::kVolumeStep;
}

float nearestScale(float s) {
    if (!std::isfinite(s)) return 1.0f;
    // The search starts from the largest scale and moves only for a strictly smaller distance, so
    // 0.875 stays at 1.0 while 0.6 gives 0.5.
    float best = PlayerSettings::kScales.back();
    for (float allowed : PlayerSettings::kScales)
        if (std::fabs(allowed - s) < std::fabs(best - s)) best = allowed;
    return best;
}

void applyTo(eng::AudioMixer& mixer) {
    mixer.setMusicVolume(PlayerSettings::musicVolume());
    mixer.setEffectsVolume(PlayerSettings::effectsVolume());
}

// Every world starts with the player's volumes, so a scene's music never blares first.
[[maybe_unused]] const bool registered =
    eng::World::registerInitializer([](eng::World& w) { applyTo(w.extension<eng::AudioMixer>()); });

} // namespace

float PlayerSettings::musicVolume() { return stepVolume(eng::SettingsStore::getFloat(kMusicVolume, 1.0f)); }
float PlayerSettings::effectsVolume() { return stepVolume(eng::SettingsStore::getFloat(kEffectsVolume, 1.0f)); }
bool PlayerSettings::fullscreen() { return eng::SettingsStore::getInt(kFullscreen, 0) != 0; }
float PlayerSettings::resolutionScale() { return nearestScale(eng::SettingsStore::getFloat(kResolutionScale, 1.0f)); }
bool PlayerSettings::shadows() { return eng::SettingsStore::getInt(kShadows, 1) != 0; }
int PlayerSettings::quality() {
    const int level = eng::SettingsStore::getInt(kQuality, kQualityAuto);
    return level >= 0 && level < eng::QualitySettings::kLevelCount ? level : kQualityAuto;
}

void PlayerSettings::setMusicVolume(float volume) {
    // Stored first, because applyAudio reads both volumes back from the store.
    eng::SettingsStore::setFloat(kMusicVolume, stepVolume(volume));
    applyAudio();
}

void PlayerSettings::setEffectsVolume(float volume) {
    eng::SettingsStore::setFloat(kEffectsVolume, stepVolume(volume));
    applyAudio();
}

void PlayerSettings::setFullscreen(bool on) { eng::SettingsStore::setInt(kFullscreen, on ? 1 : 0); }
void PlayerSettings::setResolutionScale(float scale) { eng::SettingsStore::setFloat(kResolutionScale, nearestScale(scale)); }
void PlayerSettings::setShadows(bool on) { eng::SettingsStore::setInt(kShadows, on ? 1 : 0); }
void PlayerSettings::setQuality(int level) {
    eng::SettingsStore::setInt(kQuality, level >= 0 && level < eng::QualitySettings::kLevelCount ? level : kQualityAuto);
}

void PlayerSettings::applyAudio() { applyTo(eng::AudioMixer::get()); }

} // namespace game
