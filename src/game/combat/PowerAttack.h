#pragma once
// A volume that hurts what enters it on its layers (the robot's power moves carry one): the
// "TakeDamage" pack and the "RecieveDamage" amount of a melee blow, but no "ApplyDamage", so
// traffic is not wrecked by it through messages.
#include "engine/core/GameObject.h"

namespace game {

class PowerAttack : public eng::Behaviour {
    RS_COMPONENT(PowerAttack, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PowerAttack>& r);

    int _Mask = 0;

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
