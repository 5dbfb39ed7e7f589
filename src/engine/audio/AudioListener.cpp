/*
 * Passes the listener's volume and pause straight to the current world's mixer; the component
 * holds no copy, so all listeners of one world share the setting.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"

namespace eng {

RS_REGISTER_COMPONENT(AudioListener)

void AudioListener::reflect(Reflector<AudioListener>&) {}

float AudioListener::volume() { return AudioMixer::get().masterVolume(); }
void AudioListener::setVolume(float volume) { AudioMixer::get().setMasterVolume(volume); }
bool AudioListener::pause() { return AudioMixer::get().pausedAll(); }
void AudioListener::setPause(bool paused) { AudioMixer::get().setPausedAll(paused); }

} // namespace eng
