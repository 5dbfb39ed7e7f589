#pragma once
// The ramp of a ramp truck: the car that drives onto it leaves lane control and is thrown
// forward from the ramp's launch pose, with a second of booster.
#include "engine/core/GameObject.h"

namespace eng {
class Rigidbody;
}

namespace game {

class RampTruckTrigger : public eng::Behaviour {
    RS_COMPONENT(RampTruckTrigger, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RampTruckTrigger>& r);

    eng::Ref<eng::GameObject> _CarPosition;
    eng::Ref<eng::GameObject> _playercar;
    float Speed = 50.0f;
    eng::Ref<eng::Rigidbody> _rb;

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
