#pragma once
// Turns its object slowly about the vertical axis: the selection stage that shows a robot
// from every side.
#include "engine/core/GameObject.h"

namespace game {

class Turntable : public eng::Behaviour {
    RS_COMPONENT(Turntable, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Turntable>& r) { r.field("degreesPerSecond", &Turntable::degreesPerSecond); }

    float degreesPerSecond = 20.0f;

    void update() override;
};

} // namespace game
