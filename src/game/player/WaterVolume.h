#pragma once
// The edge of the water: while the robot on foot stands in this trigger its controller knows it
// is at the water (the dolphin button is offered, and in the tutorial the robot changes into
// the water form by itself).
#include "engine/core/GameObject.h"

namespace eng {
class Collider;
}

namespace game {

class WaterVolume : public eng::Behaviour {
    RS_COMPONENT(WaterVolume, eng::Behaviour)
public:
    static void reflect(eng::Reflector<WaterVolume>& r);
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};

} // namespace game
