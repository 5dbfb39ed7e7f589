#pragma once
// How a robot goes at its death: blown apart (a blast effect where it stood, and the robot
// put away) or falling with its death animation.
#include "engine/core/GameObject.h"

namespace game {

class Dead : public eng::Behaviour {
    RS_COMPONENT(Dead, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Dead>& r);

    bool Blast = false;
    eng::Ref<eng::GameObject> BlastParticle; // template, cloned at the robot's position

    void DoDead();
};

} // namespace game
