#pragma once
// An enemy robot's bullet. It lives 10 seconds at most. When it enters something on its target
// layers (the shooter writes them) it costs the player one point through the handler, shows
// its hit effect, stops, hides its visible part (its first child) and goes DestroyTime seconds
// later; anything else it touches first, a wall or another robot, destroys it at once.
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

    void awake() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    bool spent_ = false;
};

} // namespace game
