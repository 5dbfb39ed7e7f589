/*
 * Keeps the list of sounding voices, moves them through their clips and mixes them to stereo. Time
 * comes from one of two places: the end-of-frame hook through advance(), or mix(), which renders a
 * block and then moves the voices on by its length. Both end in advanceLocked(), which also
 * removes finished voices. Public methods take the mutex, and the ones named Locked expect it to
 * be held already.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// The bool exists for its initialiser, which registers the hook during static initialisation,
// without any call from elsewhere.
[[maybe_unused]] const bool registered = World::registerInitializer([](World& w) {
    // Sound runs on real time: a slowed or paused game clock does not stretch a clip.
    w.addPhaseHook(FramePhase::EndOfFrame, [] { AudioMixer::get().advance(Time::unscaledDeltaTime()); });
});

// A volume a caller or a settings file gave: anything not finite is silence, the rest 0..1.
float unitVolume(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

} // namespace

AudioMixer& AudioMixer::get() { return World::current().extension<AudioMixer>(); }

int AudioMixer::play(const AudioClip* clip, float volume, bool loop, ObjectId owner) {
    // Empty clips are refused because mix() reads at least one sample and wraps loops by the
    // sample count.
    if (!clip || clip->samples.empty()) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    // Ids count up from 1 and are not handed out again after a voice ends, so an old id finds
    // nothing; 0 stays free to mean no voice.
    v.id = nextId_++;
    // Only the pointer is kept, so the clip must outlive the voice.
    v.clip = clip;
    v.volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    v.loop = loop;
    v.owner = owner;
    voices_.push_back(v);
    return v.id;
}

int AudioMixer::playOneShot(std::string_view clipName, float volume) { return play(AudioClips::find(clipName), volume, false); }

void AudioMixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioMixer::stopOwnedBy(ObjectId owner) {
    std::lock_guard lock(mutex_);
    // Takes every voice of the owner, one-shots included.
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == owner; });
}

void AudioMixer::stopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

// The caller holds `mutex_` and must drop the pointer before releasing it, as starting or removing
// a voice can move the others in the vector.
const AudioMixer::Voice* AudioMixer::findLocked(int voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}
AudioMixer::Voice* AudioMixer::findLocked(int voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

void AudioMixer::setPaused(int voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findLocked(voice)) v->paused = paused;
}
void AudioMixer::setVolume(int voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findLocked(voice)) v->volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
}
void AudioMixer::setPitch(int voice, float pitch) {
    std::lock_guard lock(mutex_);
    // A pitch that is not finite falls back to normal speed, where a volume would fall to silence.
    if (Voice* v = findLocked(voice)) v->pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, kMinPitch, kMaxPitch);
}
void AudioMixer::setLoop(int voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findLocked(voice)) v->loop = loop;
}
bool AudioMixer::isActive(int voice) const {
    std::lock_guard lock(mutex_);
    return findLocked(voice) != nullptr;
}
bool AudioMixer::isPaused(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findLocked(voice);
    return v && v->paused;
}
double AudioMixer::position(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findLocked(voice);
    return v ? v->position : 0.0;
}
size_t AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}
size_t AudioMixer::activeVoicesOwnedBy(ObjectId owner) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner; }));
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = unitVolume(volume);
}
float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}
void AudioMixer::setMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    music_ = unitVolume(volume);
}
float AudioMixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return music_;
}
void AudioMixer::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effects_ = unitVolume(volume);
}
float AudioMixer::effectsVolume() const {
    std::lock_guard lock(mutex_);
    return effects_;
}
float AudioMixer::groupGain(const AudioClip& clip) const {
    std::lock_guard lock(mutex_);
    return groupGainLocked(clip);
}
// Separate from groupGain() because mix() asks while holding the mutex, which must not be locked
// twice by one thread.
float AudioMixer::groupGainLocked(const AudioClip& clip) const {
    // Matches only at the start of the name. With master 0.5 and music 0.4 such a clip gets 0.2.
    const bool music = clip.name.rfind("music", 0) == 0;
    return master_ * (music ? music_ : effects_);
}

void AudioMixer::setPausedAll(bool paused) {
    std::lock_guard lock(mutex_);
    pausedAll_ = paused;
}
bool AudioMixer::pausedAll() const {
    std::lock_guard lock(mutex_);
    return pausedAll_;
}
void AudioMixer::setDeviceDriven(bool driven) {
    std::lock_guard lock(mutex_);
    deviceDriven_ = driven;
}
bool AudioMixer::deviceDriven() const {
    std::lock_guard lock(mutex_);
    return deviceDriven_;
}

void AudioMixer::advance(double seconds) {
    std::lock_guard lock(mutex_);
    // While a device drives, mix() already moves the voices; doing it here too would run them at
    // double time.
    if (!deviceDriven_) advanceLocked(seconds);
}

void AudioMixer::advanceLocked(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (pausedAll_ || !(seconds > 0.0)) return;
    for (Voice& v : voices_) {
        if (v.paused) continue;
        // Half a second at pitch 2 covers one second of the clip.
        v.position += seconds * v.pitch;
        const double len = v.clip->length();
        // The remainder keeps the overshoot: 1.1 s into a 1 s loop continues at 0.1 s.
        if (v.loop && len > 0.0) v.position = std::fmod(v.position, len);
    }
    // A looping voice stays until stopped, or until its loop flag is cleared and it reaches the
    // end.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->length(); });
}

void AudioMixer::mix(float* out, int frames, int rate) {
    // Cleared before the pause check, so a paused mixer delivers silence rather than old buffer
    // contents.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (frames <= 0 || rate <= 0) return;
    std::lock_guard lock(mutex_);
    if (pausedAll_) return;
    for (const Voice& v : voices_) {
        if (v.paused) continue;
        const AudioClip& c = *v.clip;
        const size_t n = c.samples.size();
        // Clip samples per output frame: a 22050 Hz clip at 44100 Hz and pitch 1 moves by 0.5.
        const double step = static_cast<double>(c.sampleRate) / rate * v.pitch;
        double src = v.position * c.sampleRate;
        const float gain = v.volume * groupGainLocked(c);
        for (int i = 0; i < frames; ++i, src += step) {
            if (src >= static_cast<double>(n)) {
                if (!v.loop) break;
                src = std::fmod(src, static_cast<double>(n));
            }
            const size_t i0 = static_cast<size_t>(src);
            // The neighbour to blend with; after the last sample a loop takes the first, which
            // joins its ends, and other voices repeat the last.
            const size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
            // At 10.25 the result is three quarters of sample 10 and one quarter of sample 11.
            const float f = static_cast<float>(src - static_cast<double>(i0));
            const float s = (c.samples[i0] * (1.0f - f) + c.samples[i1] * f) * gain;
            out[2 * i] += s;
            out[2 * i + 1] += s;
        }
    }
    // Limited after summing, so several loud voices together cannot leave the output range.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // The loop above read from a local position; the stored ones move once here, under the same
    // lock.
    advanceLocked(static_cast<double>(frames) / rate);
}

} // namespace eng
