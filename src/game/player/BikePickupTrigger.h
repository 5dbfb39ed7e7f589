#pragma once
// The bike pick-up of a level: when the robot on foot walks into its trigger volume the bike
// offer opens. Other forms tagged "Player" (the car, the drone) drive through it; leaving the
// volume does nothing.
#include "engine/core/GameObject.h"

namespace game {

class BikePickupTrigger : public eng::Behaviour {
    RS_COMPONENT(BikePickupTrigger, eng::Behaviour)
public:
    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
