/*
 * Fades the global fog colour when an object tagged Player enters the trigger. The coroutine
 * closes a share of the remaining gap each frame, for the fog and for the camera background if a
 * camera is set.
 */
#include "game/endless/FogChanger.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Environment.h"

namespace game {

RS_REGISTER_COMPONENT(FogChanger)

void FogChanger::reflect(eng::Reflector<FogChanger>& r) {
    r.field("Citylights", &FogChanger::Citylights).field("NextCity", &FogChanger::NextCity).field("Camera", &FogChanger::Camera);
}

void FogChanger::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // NextCity indexes Citylights directly, so the list must follow the order of the enum; an
    // index past its end starts no fade.
    const size_t i = static_cast<size_t>(NextCity);
    if (i >= Citylights.size()) return;
    startRoutine(Fade(Citylights[i].fogColor));
}

eng::Routine FogChanger::Fade(glm::vec4 target) {
    glm::vec4 current = eng::Environment::current().fogColor;
    while (true) {
        const glm::vec4 gap = target - current;
        // This is the squared distance, so the fade stops within about 0.00001 of the target.
        if (glm::dot(gap, gap) < 9.9999994e-11f) break;
        // At 60 frames a second a step closes about a twelfth of the gap. The cap keeps a frame
        // longer than 0.2 s from overshooting.
        current += gap * std::min(1.0f, eng::Time::deltaTime() * 5.0f);
        eng::Environment::current().fogColor = current;
        if (Camera) Camera->backgroundColor = current;
        co_await eng::nextFrame();
    }
}

} // namespace game
