/*
 * Plays the component's clip as one tracked voice in the world's mixer and sends later field
 * changes to it from lateUpdate(). One-shots are separate voices that share only the owner id, so
 * stop() reaches them but pause and field changes do not.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace eng {

RS_REGISTER_COMPONENT(AudioSource)

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
    r.method("Play", &AudioSource::Play).method("Stop", &AudioSource::Stop).method("Pause", &AudioSource::Pause);
    r.method("PlayOneShot", &AudioSource::PlayOneShot);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    AudioMixer& mixer = AudioMixer::get();
    // Restarting replaces only the tracked voice; one-shots play on.
    if (voice_) mixer.stop(voice_);
    voice_ = 0;
    if (!isActiveAndEnabled()) return;
    // An unknown clip gives 0, which the other methods read as nothing playing.
    voice_ = mixer.play(AudioClips::find(clip), volume, loop, gameObject().id());
    // Remembered so that lateUpdate() takes the mixer's lock only after a change.
    sentVolume_ = volume;
    sentLoop_ = loop;
    sentPitch_ = pitch;
    // The mixer starts voices at pitch 1, so any other pitch is sent separately.
    if (voice_ && pitch != 1.0f) mixer.setPitch(voice_, pitch);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    AudioMixer::get().play(AudioClips::find(clipName), volume * volumeScale, false, gameObject().id());
}

void AudioSource::stop() {
    // The mixer belongs to the world, so without one there is nothing to stop.
    if (!World::exists()) return;
    AudioMixer::get().stopOwnedBy(gameObject().id());
    voice_ = 0;
}

void AudioSource::pause() {
    if (voice_) AudioMixer::get().setPaused(voice_, true);
}

void AudioSource::unPause() {
    if (voice_) AudioMixer::get().setPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    if (!voice_) return false;
    const AudioMixer& mixer = AudioMixer::get();
    // `voice_` keeps its id after the sound ends, so the mixer has to be asked.
    return mixer.isActive(voice_) && !mixer.isPaused(voice_);
}

double AudioSource::time() const { return voice_ ? AudioMixer::get().position(voice_) : 0.0; }

void AudioSource::lateUpdate() {
    // Volume, pitch and loop are plain fields the game sets freely (the engine hum follows
    // speed); the voice picks them up once a frame.
    if (!voice_ || (volume == sentVolume_ && loop == sentLoop_ && pitch == sentPitch_)) return;
    AudioMixer& mixer = AudioMixer::get();
    mixer.setVolume(voice_, volume);
    mixer.setLoop(voice_, loop);
    mixer.setPitch(voice_, pitch);
    sentVolume_ = volume;
    sentLoop_ = loop;
    sentPitch_ = pitch;
}

} // namespace eng
