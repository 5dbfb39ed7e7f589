#pragma once
// The voices that are sounding in a world. Headless, the mixer is silent but keeps time: each
// frame moves every voice on by the frame's real duration, so "is it still playing" reads the
// same as with a sound card. When an audio device drives it (the desktop build), the device's
// callback mixes the voices and moves them on instead; a mutex guards the voices for that.
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct AudioClip;

class AudioMixer {
public:
    static AudioMixer& get(); // of the current world

    // Starts a voice; returns its id (0 when the clip is null).
    int play(const AudioClip* clip, float volume, bool loop, ObjectId owner = {});
    // A fire-and-forget sound by clip name (button blips); 0 when the clip does not exist.
    int playOneShot(std::string_view clipName, float volume);

    void stop(int voice);
    void stopOwnedBy(ObjectId owner);
    void stopAll();
    void setPaused(int voice, bool paused);
    void setVolume(int voice, float volume);
    void setLoop(int voice, bool loop);
    // Playback speed, which raises or lowers the pitch with it (1: as made; kept within
    // kMinPitch..kMaxPitch). A voice at pitch 2 runs through its clip twice as fast.
    void setPitch(int voice, float pitch);
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;
    bool isActive(int voice) const;  // started and not yet over or stopped
    bool isPaused(int voice) const;
    double position(int voice) const; // seconds into the clip; 0 when not active
    size_t activeVoices() const;
    size_t activeVoicesOwnedBy(ObjectId owner) const;

    // The listener: a volume for everything, and a pause for everything (the game's pause).
    void setMasterVolume(float volume);
    float masterVolume() const;
    void setPausedAll(bool paused);
    bool pausedAll() const;
    // The player's two volumes, on top of the listener's: music (the clips named "music…")
    // and every other sound.
    void setMusicVolume(float volume);
    float musicVolume() const;
    void setEffectsVolume(float volume);
    float effectsVolume() const;
    // The gain a voice of this clip sounds with before its own volume: listener times group.
    float groupGain(const AudioClip& clip) const;

    // Moves every voice on by `seconds` (the headless clock; ignored while a device drives).
    void advance(double seconds);
    // Mixes `frames` stereo frames at `rate` into `out` (interleaved left, right) and moves
    // the voices on; the audio device's callback calls this.
    void mix(float* out, int frames, int rate);
    void setDeviceDriven(bool driven);
    bool deviceDriven() const;

private:
    struct Voice {
        int id = 0;
        const AudioClip* clip = nullptr;
        double position = 0.0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        ObjectId owner;
    };
    void advanceLocked(double seconds);
    float groupGainLocked(const AudioClip& clip) const;
    const Voice* findLocked(int voice) const;
    Voice* findLocked(int voice);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
    float master_ = 1.0f;
    float music_ = 1.0f;
    float effects_ = 1.0f;
    bool pausedAll_ = false;
    bool deviceDriven_ = false;
};

} // namespace eng
