#pragma once
// A reward ring of a level: the player's form flying, driving or walking through it earns its
// amount of coins or score (Handler.UpdateReward), with its sound; the ring's mesh and its
// first child (the coin or star inside) disappear at once and the ring itself 0.8 s later.
#include "engine/core/GameObject.h"
#include "game/player/RingRewardType.h"

namespace game {

class Ring : public eng::Behaviour {
    RS_COMPONENT(Ring, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Ring>& r);

    RingRewardType RewardType = RingRewardType::Coins;
    int amount = 10;

    void onTriggerEnter(eng::Collider& other) override;
    void Disable();

private:
    // A ring pays once: another collider of the form (or the next form after a quick change)
    // entering during the last 0.8 s must not pay it again.
    bool taken_ = false;
};

} // namespace game
