#pragma once
// Removes its object `Time` seconds after its first frame (dropped loads, spent effects).
#include "engine/core/GameObject.h"

namespace game {

class LifetIme : public eng::Behaviour {
    RS_COMPONENT(LifetIme, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LifetIme>& r) { r.field("Time", &LifetIme::Time); }
    float Time = 5.0f;
    void start() override { eng::destroy(&gameObject(), Time); }
};

} // namespace game
