/*
 * Each late update tests the object's position against the enabled cameras and logs only when the
 * result differs from visible_.
 */
#include "game/enemies/ActiveDeactive.h"

#include "engine/core/Log.h"
#include "engine/scene3d/Camera.h"

namespace game {

RS_REGISTER_COMPONENT(ActiveDeactive)

void ActiveDeactive::reflect(eng::Reflector<ActiveDeactive>&) {}

bool ActiveDeactive::seenByACamera() const {
    // The picture is judged at the reference size of the screens; only the aspect matters.
    const glm::vec2 screen{1920.0f, 1080.0f};
    const glm::vec3 p = transform().position();
    for (const eng::Camera* cam : eng::Camera::allEnabled()) {
        const glm::vec3 s = cam->worldToScreenPoint(p, screen);
        // Only the position counts, not the object's size or anything in front of it. Picture
        // edges are inclusive (x = 1920 is seen), clip planes are not.
        if (s.z > cam->nearClipPlane && s.z < cam->farClipPlane && s.x >= 0.0f && s.x <= screen.x && s.y >= 0.0f &&
            s.y <= screen.y)
            return true;
    }
    return false;
}

void ActiveDeactive::lateUpdate() {
    const bool seen = seenByACamera();
    if (seen == visible_) return;
    visible_ = seen;
    eng::Log::debug(seen ? "Visible" : "Invisible");
}

// Clearing the flag lets an object enabled again in view report "Visible" anew.
void ActiveDeactive::onDisable() {
    if (!visible_) return;
    visible_ = false;
    eng::Log::debug("Invisible");
}

} // namespace game
