#pragma once
// Turns its object steadily about one of its own axes: rotors, radar dishes, a planet's spin.
// Purely for the eye; nothing reads the angle.
#include "engine/core/GameObject.h"

namespace eng {

class Spinner : public Behaviour {
    RS_COMPONENT(Spinner, Behaviour)
public:
    static void reflect(Reflector<Spinner>& r);

    glm::vec3 axis{0.0f, 1.0f, 0.0f}; // local
    float degreesPerSecond = 720.0f;

    void update() override;
};

} // namespace eng
