#pragma once
// A short-lived pooled effect (a bullet's impact): it goes back to the pool "VBullet" Time
// seconds after it was spawned. An effect that was made as a plain object instead (the impact
// on a wall) is removed the same Time after it first appears, so it cannot pile up.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class Despawn : public eng::Behaviour {
    RS_COMPONENT(Despawn, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Despawn>& r);

    float Time = 2.0f;

    void OnSpawned();
    void start() override;

private:
    eng::Routine Expire();
};

} // namespace game
