#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

// Lays its children round a circle that turns with the object's own angle about z: the spin
// wheel's sectors, since widgets are drawn upright. Child i sits at `angles[i]` degrees,
// measured clockwise from the top when the wheel rests at 0; turning the wheel by -a brings the
// child of angle a to the top.
class WheelSectors : public eng::Behaviour {
    RS_COMPONENT(WheelSectors, eng::Behaviour)
public:
    static void reflect(eng::Reflector<WheelSectors>& r);

    float radius = 250.0f;
    std::vector<float> angles;

    void lateUpdate() override;
};

} // namespace game
