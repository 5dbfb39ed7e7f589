#pragma once
// A sound on an object: one clip it plays, stops, pauses or loops, plus any number of
// overlapping one-shots. Disabling or destroying the source silences it.
#include "engine/core/GameObject.h"

namespace eng {

class AudioSource : public Behaviour {
    RS_COMPONENT(AudioSource, Behaviour)
public:
    static void reflect(Reflector<AudioSource>& r);

    std::string clip;   // a clip name from content/audio/clips.json
    float volume = 1.0f;
    float pitch = 1.0f; // playback speed of the clip (see AudioMixer::setPitch)
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void stop();   // the clip and the one-shots
    void pause();
    void unPause();
    bool isPlaying() const; // the clip sounds (not paused, not over)
    double time() const;    // seconds into the clip

    // Names content can call.
    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void PlayOneShot(std::string name) { playOneShot(name); }

    void onEnable() override;
    void lateUpdate() override;
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    int voice_ = 0;
    float sentVolume_ = -1.0f;
    float sentPitch_ = 1.0f;
    bool sentLoop_ = false;
};

} // namespace eng
