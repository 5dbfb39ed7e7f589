#pragma once
// A vehicle form (the car, the bike) that drives into an enemy hurts it: the enemy gets one
// "TakeDamage" pack when the two first touch, in proportion to the speed of the impact along
// the ground. A touch below the lowest speed is a push and costs nothing, so nudging a robot
// while parking next to it never kills it. The car and the bike carry no gun; this is how the
// modes that start in them are fought.
#include "engine/core/GameObject.h"

namespace eng {
struct Collision;
}

namespace game {

class RamDamage : public eng::Behaviour {
    RS_COMPONENT(RamDamage, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RamDamage>& r);

    float minSpeed = 4.0f;          // m/s of the impact below which nothing is hurt
    float damagePerSpeed = 60.0f;   // hit points per m/s of the impact
    std::string targetTag = "Enemy";

    // The damage an impact of `speed` m/s deals (0 below minSpeed).
    int damageAt(float speed) const;

    void onCollisionEnter(const eng::Collision& collision) override;
};

} // namespace game
