#pragma once
// A trigger volume at the water's edge that turns the crocodile into a swimmer (a volume that
// leads into the water) or a walker (one that leads onto land). Crossing it again in the same
// direction changes nothing. The water's enemies wake when it swims and sleep when it walks,
// and its button back to the robot shows only on land.
#include "engine/core/GameObject.h"

namespace game {

class CrocodileWaterCheck : public eng::Behaviour {
    RS_COMPONENT(CrocodileWaterCheck, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CrocodileWaterCheck>& r) {
        r.field("isChangeToWater", &CrocodileWaterCheck::isChangeToWater);
    }

    bool isChangeToWater = true;

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
