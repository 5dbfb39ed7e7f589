#pragma once
// An enemy robot's bullet. It lives 10 seconds at most. When it enters something on its target
// layers (the shooter writes them) it costs the player one point through the handler, shows
// its hit effect, stops, hides its visible part (its first child) and goes DestroyTime seconds
// later; anything else it touches first, a wall or another robot, makes it go at once.
//
// The shooters draw their bullets from a pool (see BulletPool.h): going puts a pooled bullet
// back, and one spawned again flies as a new one, whole, unspent and with a full life. A bullet
// that no pool made is destroyed instead.
//
// A bullet hits once: after its hit it ignores whatever else enters it while it fades out, so
// a player who steps out of the spent bullet and back in is not hurt a second time. Trigger
// volumes off the target layers (coin rings, zones) are not in its way: it flies through them.
#include "engine/core/GameObject.h"

namespace game {

class BulletAttribute : public eng::Behaviour {
    RS_COMPONENT(BulletAttribute, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BulletAttribute>& r);

    static constexpr double kLifetime = 10.0;

    int targetLayerMask = 0;
    float DestroyTime = 2.0f;
    eng::Ref<eng::GameObject> HitEffect; // optional

    bool spent() const { return spent_; }

    void OnSpawned();
    void OnDespawned();
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    // Goes (back to its pool, or destroyed) after `seconds`; the timer ends with the bullet's
    // deactivation, so it never cuts short the flight of a later spawn.
    eng::Routine GoAfter(double seconds);
    bool spent_ = false;
};

} // namespace game
