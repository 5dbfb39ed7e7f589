#pragma once
// A volume in the air beyond a ramp: a car flying through it fast enough does a barrel roll,
// more turns the faster it goes, with a voice-over.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/endless/BarrelRoller.h"

namespace eng {
class AudioSource;
}

namespace game {

class RollTrigger : public eng::Behaviour {
    RS_COMPONENT(RollTrigger, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RollTrigger>& r);

    RollDirection rollDirection = RollDirection::Left;
    RollAxies rollRotationAxies = RollAxies::Z;
    float minVelocity = 40.0f;
    int rollCount = 1;
    bool automaticRollCount = true;
    std::vector<std::string> voiceOvers;
    eng::Ref<eng::AudioSource> audioSource;

    // 1 turn between 40 and 60, 2 between 60 and 70, else 3 (so exactly 40 or 60 gives 3).
    static int FindRollCountByVelocity(float velocity);

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
