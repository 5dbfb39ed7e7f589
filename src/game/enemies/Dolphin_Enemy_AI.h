#pragma once
// The water creature of the harbour: it swims its path (rising to the surface and diving again
// as the path goes) while the player is far off, and once the player is within 100 units it
// leaves the path, turns to the player and swims straight at it until it is stoppingDistance
// away, firing its launcher at the launcher's own rate while it closes in.
#include "engine/core/GameObject.h"
#include "engine/kit/PathMover.h"
#include "engine/kit/ProjectileLauncher.h"

namespace game {

class Dolphin_Enemy_AI : public eng::Behaviour {
    RS_COMPONENT(Dolphin_Enemy_AI, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Dolphin_Enemy_AI>& r);

    static constexpr float kNoticeDistance = 100.0f;

    eng::Ref<eng::PathMover> Move;
    eng::Ref<eng::GameObject> Player; // the handler's player when the creature starts
    float dis = 0.0f;
    float stoppingDistance = 12.0f;
    float MoveSpeed = 8.0f;
    eng::Ref<eng::ProjectileLauncher> launcher;

    void OnSpawned();

    void start() override;
    void update() override;

private:
    void takePlayer();
};

} // namespace game
