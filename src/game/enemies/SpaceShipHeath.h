#pragma once
// The health of an enemy spaceship: a plain number of hit points. A hit flashes the ship; at
// zero it blows up with one of its explosions, tells the spaceship spawner to send a new one,
// pays the kill in every mode, and is put away (back into its pool, or destroyed).
//
// A ship that touches anything turns kinematic: ships fly their own way and are never shoved.
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "game/combat/DamagePack.h"

namespace game {

class SpaceShipHeath : public eng::Behaviour {
    RS_COMPONENT(SpaceShipHeath, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SpaceShipHeath>& r);

    std::vector<eng::Prefab> ExplosionParticle;
    float MaxHealth = 100.0f; // kept with the scene; the ship counts down Currenthalth
    float Currenthalth = 100.0f;
    bool isDead = false;
    // Shown for a moment on every hit (a bright shell round the hull); optional.
    eng::Ref<eng::GameObject> HitFlash;

    void ApplyDamage(float amount);
    void ApplyDamage(DamagePack pack);
    void RecieveDamage(float amount);
    void Dead();
    void OnSpawned();

    void awake() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    void hit(float amount);
    void holdStill();
    eng::Routine Flash();

    float sceneHealth_ = 0.0f;
    bool sceneKinematic_ = false;
    eng::RoutineHandle flash_;
};

} // namespace game
