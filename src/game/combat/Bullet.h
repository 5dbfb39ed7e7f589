#pragma once
// A bullet of the robot's gun, drawn from the pool "VBullet". It goes back to the pool after
// DestroyTime seconds, or at its first collision: an object on its target layers takes the
// bullet's damage ("RecieveDamage", then "TakeDamage") and a pooled impact effect is left
// where the bullet was; anything else gets a plain (unpooled) impact effect and no damage.
// Back in the pool it stands still, so the next shot starts from rest.
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class Bullet : public eng::Behaviour {
    RS_COMPONENT(Bullet, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Bullet>& r);

    eng::Prefab ImpactEffect;
    int TargetLayer = 0;      // layer mask, written by the gun at each shot
    float DamageAmount = 0.0f; // written by the gun at each shot
    float DestroyTime = 5.0f;

    void OnSpawned();
    void OnDespawned();
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    // The lifetime runs as a routine of this object, so it ends when the bullet goes back to
    // the pool: the timer of an earlier flight can never return a bullet that was fired again.
    eng::Routine Expire();
};

} // namespace game
