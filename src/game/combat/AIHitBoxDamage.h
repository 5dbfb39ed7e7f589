#pragma once
// A hit box on a limb of an enemy robot. The enemy's attack state arms it and writes its
// damage and target layers; the first object on those layers that enters it disarms it and
// takes the blow through the enemy's GiveDamage (a special one raises TriggerEnter instead).
//
// Control is the enemy's brain (a "BaseBehaviour" component, or one of its kinds, on this
// object or above it), reached by its registered type name so that the hit box does not
// depend on the enemies.
#include "game/combat/HitBoxDamage.h"

namespace game {

class AIHitBoxDamage : public HitBoxDamage {
    RS_COMPONENT(AIHitBoxDamage, HitBoxDamage)
public:
    static void reflect(eng::Reflector<AIHitBoxDamage>& r);

    int layerMask = 0;
    eng::Ref<eng::Component> Control;

    void awake() override;
    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
