#pragma once
// Applies the run's sound switch to the global volume shortly after the scene comes up.
#include "engine/core/GameObject.h"

namespace game {

class SoundManager : public eng::Behaviour {
    RS_COMPONENT(SoundManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SoundManager>& r);
    void onEnable() override;
    void ApplySound();
};

} // namespace game
