#pragma once
// Footstep sounds, called by the walk cycle's animation events. On its first frame it makes
// its own sound source on a child named "FootStepSound".
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

class FootStep : public eng::Behaviour {
    RS_COMPONENT(FootStep, eng::Behaviour)
public:
    static void reflect(eng::Reflector<FootStep>& r);

    float volume = 1.0f;
    std::string RightFootClip, LeftFootClip;

    void start() override;
    void RightFoot();
    void LeftFoot();
    eng::AudioSource* sound() const { return source_.get(); }

private:
    void step(const std::string& clip);
    eng::Ref<eng::AudioSource> source_;
};

} // namespace game
