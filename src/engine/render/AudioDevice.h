#pragma once
// The sound card, through SDL audio: its callback mixes the current world's voices. When no
// device can be opened the game stays silent (one log line) and the mixer keeps headless time.
#include <cstdint>

namespace eng {

class AudioMixer;

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open(AudioMixer& mixer);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    static void callback(void* self, uint8_t* stream, int bytes);
    uint32_t device_ = 0;
    int rate_ = 44100;
    AudioMixer* mixer_ = nullptr;
};

} // namespace eng
