/*
 * Advances the local y angle by frame time, so speed is independent of frame rate, and wraps it at
 * 360.
 */
#include "game/menus/Turntable.h"

#include <cmath>

#include "engine/core/Time.h"

namespace game {

RS_REGISTER_COMPONENT(Turntable)

void Turntable::update() {
    eng::Transform& t = gameObject().transform();
    glm::vec3 e = t.localEulerAngles();
    e.y = std::fmod(e.y + degreesPerSecond * eng::Time::deltaTime(), 360.0f);
    t.setLocalEulerAngles(e);
}

} // namespace game
