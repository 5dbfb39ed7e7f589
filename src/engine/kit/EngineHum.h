#pragma once
// Makes the looping engine sound on its object follow how fast the object goes: at a standstill
// it idles low and quiet, and toward `topSpeed` it rises in pitch and grows louder. The speed is
// measured from the object's own movement, so it serves a driven body, a kinematic one and an
// object moved by its transform alike.
#include "engine/core/GameObject.h"

namespace eng {

class AudioSource;

class EngineHum : public Behaviour {
    RS_COMPONENT(EngineHum, Behaviour)
public:
    static void reflect(Reflector<EngineHum>& r);

    float topSpeed = 40.0f; // metres per second at which the hum is highest
    float idlePitch = 0.8f;
    float topPitch = 1.6f;
    float idleVolume = 0.15f;
    float topVolume = 0.5f;
    float smoothing = 0.15f; // seconds the hum takes to follow a change of speed

    // The pitch and volume the hum settles at for `speed` metres per second.
    float pitchAt(float speed) const;
    float volumeAt(float speed) const;

    void onEnable() override;
    void update() override;

private:
    AudioSource* source();
    AudioSource* source_ = nullptr;
    glm::vec3 last_{0.0f};
    float speed_ = 0.0f;
    bool placed_ = false;
};

} // namespace eng
