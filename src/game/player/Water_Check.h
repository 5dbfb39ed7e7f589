#pragma once
// The water: a trigger volume. The robot standing in it is told so (its dolphin transformation
// is offered); the dolphin and the crocodile swim in it; any other player form that must not
// enter the water (a WaterInteractible that cannot interact) disappears in it, and the level
// is lost.
#include "engine/core/GameObject.h"

namespace game {

class Water_Check : public eng::Behaviour {
    RS_COMPONENT(Water_Check, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Water_Check>&) {}

    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};

// The player object a collider belongs to: its rigid body's object, else its own.
eng::GameObject& playerObjectOf(eng::Collider& collider);

} // namespace game
