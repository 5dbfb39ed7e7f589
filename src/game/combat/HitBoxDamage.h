#pragma once
// A hit box on a limb of a robot. Armed by its owner, it is disarmed by the first object on
// its layer that enters it; a special one then raises TriggerEnter. One arming, one hit.
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "game/combat/ColliderType.h"

namespace game {

class HitBoxDamage : public eng::Behaviour {
    RS_COMPONENT(HitBoxDamage, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HitBoxDamage>& r);

    bool Attack = false;
    bool IsSpecial = false;
    ColliderType Type = ColliderType::RightHand;
    eng::EventList TriggerEnter;
    float DamageAmount = 0.0f;
    int LayerNumber = 0;

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
