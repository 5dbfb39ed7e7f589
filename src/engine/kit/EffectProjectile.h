#pragma once
// A projectile made of particle effects: a flame jet, a shock ring, a lightning bolt. It flies
// straight along its +z at `speed` for `lifetime` seconds, its child effects play as it goes,
// and it leaves puffs of `trailEffect` behind it. Each physics step it sweeps a sphere over
// the stretch it covers and reports every object it touches to the world's weapon rules, each
// object once per flight: it passes through what it hits, so a wide blast can catch a crowd.
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace eng {

class EffectProjectile : public Behaviour {
    RS_COMPONENT(EffectProjectile, Behaviour)
public:
    static void reflect(Reflector<EffectProjectile>& r);

    float speed = 20.0f;
    float lifetime = 1.5f;
    float radius = 1.0f;
    int mask = Physics::DefaultRaycastLayers;
    // Puffs left behind every trailInterval seconds (0: none).
    Prefab trailEffect;
    float trailInterval = 0.05f;
    // Spawned where it ends its flight.
    Prefab endEffect;

    float age() const { return age_; }
    int hitCount() const { return static_cast<int>(hit_.size()); }

    void onEnable() override;
    void fixedUpdate() override;
    void update() override;

private:
    void finish();
    std::vector<Ref<GameObject>> hit_;
    float age_ = 0.0f;
    float sinceTrail_ = 0.0f;
    bool done_ = false;
};

} // namespace eng
