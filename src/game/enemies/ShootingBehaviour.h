#pragma once
// A robot that fights from a distance: the same brain as the melee robots, whose attack
// animation fires bullets from a muzzle (an event calls InstantiateBullet; the bullets come from
// the shots' pool, see BulletPool.h, and go back to it). Each shot aims at
// the target's aim point (or the middle of its collider) with a random error that only ever
// adds, toward positive world x and upward.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Document.h"
#include "game/enemies/BaseBehaviour.h"

namespace game {

class ShootingBehaviour : public BaseBehaviour {
    RS_COMPONENT(ShootingBehaviour, BaseBehaviour)
public:
    static void reflect(eng::Reflector<ShootingBehaviour>& r);

    eng::Ref<eng::GameObject> LookObject; // the muzzle
    eng::Prefab Bullet;                   // carries a rigid body and a BulletAttribute
    float BulletForce = 1000.0f;
    float accuracy = 0.5f;       // 1 is exact
    float AccuracyRange = 10.0f; // the widest error, in metres, at accuracy 0
    eng::Ref<eng::AudioSource> Source;
    std::string shootclip, Clip; // optional; both play on every shot
    glm::vec3 Offset{0.0f};      // added to the muzzle's forward before the impulse is scaled

    void InstantiateBullet();
    glm::vec3 FindTargetPositionUsingAccuracy(const glm::vec3& target) const;
};

} // namespace game
