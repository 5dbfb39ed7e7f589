#pragma once
// The ears of the scene. Its volume and pause act on every sound at once (the options
// screen's volume, the pause menu's silence).
#include "engine/core/GameObject.h"

namespace eng {

class AudioListener : public Behaviour {
    RS_COMPONENT(AudioListener, Behaviour)
public:
    static void reflect(Reflector<AudioListener>& r);

    static float volume();
    static void setVolume(float volume);
    static bool pause();
    static void setPause(bool paused);
};

} // namespace eng
