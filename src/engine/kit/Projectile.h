#pragma once
// A shot of the weapon system: a rocket, a shell, a bolt. It flies either as a dynamic rigid
// body (the physics world moves it) or by its own kinematic motion, and in both cases sweeps a
// small sphere along the distance it is about to cover each physics step, so a fast shot hits
// a thin wall instead of passing through it between two steps.
//
// On its first collision it is spent: the world's weapon rules hear of the collision; an
// explosive shot goes off (pushing every rigid body within explosionRadius, and reporting
// every object within damageRadius that passes the tag filter and is not the owner); a
// non-explosive one that handles hits reports a direct hit on an object that passes the tag
// filter and is tagged differently from itself. Then it goes back to its pool (or is
// destroyed when no pool made it). Objects tagged with one of ignoreTags, and the owner, are
// flown through.
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace eng {

class Projectile : public Behaviour {
    RS_COMPONENT(Projectile, Behaviour)
public:
    static void reflect(Reflector<Projectile>& r);

    int damage = 10;
    // Who fired it; the launcher sets it to the weapon's owner. Never hit, never hurt.
    Ref<GameObject> owner;
    bool explosive = false;
    float explosionRadius = 6.0f; // rigid bodies within are pushed
    float damageRadius = 4.0f;    // objects within are hurt
    float explosionForce = 400.0f;
    float upwardsModifier = 3.0f;
    // Tags it may damage; empty means every tag.
    std::vector<std::string> tagFilter;
    std::vector<std::string> ignoreTags;
    bool handleHits = true;
    // Its own tag for the direct-hit rule; empty means its object's tag.
    std::string projectileTag;
    float lifetime = 5.0f;
    // Spawned where it hits or goes off (a ParticleBurst that removes itself, say).
    Prefab impactEffect;
    // The swept sphere; 0 sweeps a ray.
    float radius = 0.1f;
    int hitMask = Physics::DefaultRaycastLayers;
    int explosionMask = Physics::AllLayers;
    // Kinematic flight only (a dynamic body has the physics world's gravity).
    bool useGravity = false;
    // An explosive shot that reaches the end of its life goes off where it is.
    bool explodeWhenExpired = false;
    // Kinematic flight: world-space velocity in metres per second.
    glm::vec3 velocity{0.0f};

    // Sends it off: a dynamic body gets the velocity, a kinematic shot keeps it.
    void launch(const glm::vec3& velocity, GameObject* owner);
    // Goes off at the centre now (pushes, reports victims, shows the effect) and is spent.
    void explode(const glm::vec3& centre);

    const std::string& ownTag() const;
    bool isSpent() const { return spent_; }
    float age() const { return age_; }
    // The velocity it flies with now, whichever way it flies.
    glm::vec3 currentVelocity() const;

    void onEnable() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    bool flownThrough(const GameObject& object) const;
    void impact(GameObject& target, const glm::vec3& point, const glm::vec3& normal);
    void goOff(const glm::vec3& centre);
    void showEffect(const glm::vec3& point, const glm::vec3& normal);
    void retire();

    float age_ = 0.0f;
    bool spent_ = false;
};

} // namespace eng
