#pragma once
// The player's own settings: music and effects volume, fullscreen, resolution scale, the
// sun's shadows and the picture's quality level. They live in the settings store, so they last from run to run; a change is
// applied at once (the volumes to the sound, the rest read by the desktop front-end every
// frame) and again at every start. A stored value out of its range (a hand-edited settings
// file) reads as the nearest one allowed.
#include <array>

namespace game {

class PlayerSettings {
public:
    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kEffectsVolume = "EffectsVolume";
    static constexpr const char* kFullscreen = "Fullscreen";
    static constexpr const char* kResolutionScale = "ResolutionScale";
    static constexpr const char* kShadows = "Shadows";
    static constexpr const char* kQuality = "Quality";
    // The player's quality level: the device's own pick, or one of the levels.
    static constexpr int kQualityAuto = -1;
    // The 3D picture is drawn at one of these fractions of the window's pixels (the UI always
    // at full size): a slow machine trades sharpness for frames.
    static constexpr std::array<float, 3> kScales{0.5f, 0.75f, 1.0f};
    static constexpr float kVolumeStep = 0.1f;

    static float musicVolume();
    static float effectsVolume();
    static bool fullscreen();
    static float resolutionScale();
    static bool shadows();
    // kQualityAuto or a level from 0 to the highest; a stored value out of range reads as auto.
    static int quality();

    // Volumes are kept in whole steps of kVolumeStep from 0 to 1.
    static void setMusicVolume(float volume);
    static void setEffectsVolume(float volume);
    static void setFullscreen(bool on);
    // The allowed scale nearest to `scale`.
    static void setResolutionScale(float scale);
    static void setShadows(bool on);
    static void setQuality(int level);

    // The volumes, to the current world's sound.
    static void applyAudio();
};

} // namespace game
