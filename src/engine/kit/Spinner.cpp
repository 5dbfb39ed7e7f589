/*
 * Turns its object each update by an angle scaled to the frame time, so the speed is independent
 * of frame rate.
 */
#include "engine/kit/Spinner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

namespace eng {

RS_REGISTER_COMPONENT(Spinner)

void Spinner::reflect(Reflector<Spinner>& r) {
    r.field("axis", &Spinner::axis).field("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::update() {
    const float len = glm::length(axis);
    if (!(len > 1e-6f)) return;
    const glm::quat turn = glm::angleAxis(glm::radians(degreesPerSecond * Time::deltaTime()), axis / len);
    // Multiplying on the right turns about the object's own axis.
    transform().setLocalRotation(transform().localRotation() * turn);
}

} // namespace eng
