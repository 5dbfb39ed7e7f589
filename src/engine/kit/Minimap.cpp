/*
 * Serves a map in two ways that must agree: lateUpdate holds a camera on the same object straight
 * above the target, and marks lists the items around the target in map coordinates. Both take the
 * heading from the target's forward vector and treat range as the distance from centre to edge.
 */
#include "engine/kit/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/Mathf.h"
#include "engine/kit/MinimapItem.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RS_REGISTER_COMPONENT(Minimap)

void Minimap::reflect(Reflector<Minimap>& r) {
    r.field("target", &Minimap::target)
        .field("range", &Minimap::range)
        .field("rotateWithTarget", &Minimap::rotateWithTarget)
        .field("frame", &Minimap::frame);
}

void Minimap::onEnable() { EnabledList<Minimap>::add(this); }
void Minimap::onDisable() { EnabledList<Minimap>::remove(this); }
std::vector<Minimap*> Minimap::enabled() { return EnabledList<Minimap>::inSceneOrder(); }

void Minimap::lateUpdate() {
    GameObject* t = target.get();
    Camera* camera = getComponent<Camera>();
    if (!t || !camera) return;
    if (const RectTransform* rt = frame ? frame->getComponent<RectTransform>() : nullptr) {
        // The frame's rect of the last layout, turned into the camera's viewport (fractions
        // of the screen from the lower left).
        const ScreenRect r = rt->screenRect();
        const glm::vec2 screen = UiSystem::get().screenSize();
        // The rect's y runs down from the top and the viewport's up from the bottom, hence the
        // flip: y 100 and height 200 on a 1000 high screen give 1 - 0.3 = 0.7. An empty rect or
        // screen keeps the previous viewport.
        if (r.w > 0.0f && r.h > 0.0f && screen.x > 0.0f && screen.y > 0.0f)
            camera->viewportRect = {r.x / screen.x, 1.0f - (r.y + r.h) / screen.y, r.w / screen.x, r.h / screen.y};
    }
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, where the tangent is neither
    // zero nor unbounded.
    const float halfFov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // Half the view must span range at the target's height: 60 degrees and range 50 give 50 /
    // tan(30) = 86.6 m.
    const float height = range / std::tan(halfFov);
    float yaw = 0.0f;
    if (rotateWithTarget) {
        glm::vec3 f = t->transform().forward();
        yaw = glm::degrees(std::atan2(f.x, f.z));
    }
    // Looking straight down with the map's "up" along the target's heading (or north).
    transform().setPosition(t->transform().position() + glm::vec3(0.0f, height, 0.0f));
    transform().setRotation(math::eulerToQuat({90.0f, yaw, 0.0f}));
}

std::vector<MinimapMark> Minimap::marks() const {
    std::vector<MinimapMark> out;
    GameObject* t = target.get();
    if (!t) return out;
    glm::vec3 centre = t->transform().position();
    float yaw = 0.0f;
    if (rotateWithTarget) {
        glm::vec3 f = t->transform().forward();
        yaw = std::atan2(f.x, f.z);
    }
    float c = std::cos(yaw), s = std::sin(yaw);
    for (MinimapItem* item : GameObject::findObjectsOfType<MinimapItem>()) {
        if (item->hidden || !item->isActiveAndEnabled() || &item->gameObject() == t) continue;
        glm::vec3 d = item->transform().position() - centre;
        // Turns the world offset into map axes. With the target facing +x, c is 0 and s is 1, so
        // an item 10 m along +x lands at (0, 10), straight up the map.
        glm::vec2 p(d.x * c - d.z * s, d.x * s + d.z * c);
        if (glm::length(p) > range) continue;
        out.push_back(MinimapMark{&item->gameObject(), item->icon, item->colour, p});
    }
    return out;
}

} // namespace eng
