/*
 * Plays the mixer's output through SDL. A successful open() starts a device whose callback runs on
 * SDL's audio thread and pulls stereo float samples from the mixer, which must outlive the open
 * device. close() may be called at any time, and open() calls it first.
 */
#include "engine/render/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace eng {

bool AudioDevice::open(AudioMixer& mixer) {
    close();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    mixer_ = &mixer;
    // Allowing no format changes makes SDL convert, so the callback gets the format asked for.
    // mixer_ is set beforehand because the callback uses it unchecked.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::warning(std::string("Audio: the sound device does not open (") + SDL_GetError() + "); the game runs silent");
        mixer_ = nullptr;
        return false;
    }
    rate_ = have.freq;
    mixer.setDeviceDriven(true);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_); // waits for the callback to finish
    device_ = 0;
    if (mixer_) mixer_->setDeviceDriven(false);
    mixer_ = nullptr;
}

void AudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<AudioDevice*>(self);
    // A stereo frame takes 8 bytes, so 8192 bytes make 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    d->mixer_->mix(reinterpret_cast<float*>(stream), frames, d->rate_);
}

} // namespace eng
