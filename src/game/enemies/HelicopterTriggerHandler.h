#pragma once
// A release point of the endless run's helicopter: when the vehicle passes it while the run
// controller has armed a helicopter, the waiting helicopter takes off from here.
#include "engine/core/GameObject.h"

namespace game {

class HelicopterTriggerHandler : public eng::Behaviour {
    RS_COMPONENT(HelicopterTriggerHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HelicopterTriggerHandler>& r);

    eng::Ref<eng::GameObject> Helicopter;

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
