#pragma once
// The robot's landing shock wave: once per landing (the first frame the character stands,
// the very first frame included) everything on the enemy layers within the radius is hit.
// Bodies are thrown by an explosion impulse and take no damage; colliders without a body
// take "RecieveDamage" with DamageAmount.
#include "engine/core/GameObject.h"
#include "game/player/TPCharacter.h"

namespace game {

class RadialDamage : public eng::Behaviour {
    RS_COMPONENT(RadialDamage, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RadialDamage>& r);

    float _Radius = 20.0f;
    int EnemyMask = 0;
    float ExplosionForce = 20.0f;
    float UpwardModifier = 10.0f;
    float DamageAmount = 20.0f;
    eng::Ref<TPCharacter> character;
    bool canBlast = false;

    void start() override;
    void update() override;
    void DoRadialDamage();
};

} // namespace game
