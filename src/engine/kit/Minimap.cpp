#include "engine/kit/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/kit/MinimapItem.h"
#include "engine/scene3d/Camera.h"

namespace eng {

RS_REGISTER_COMPONENT(Minimap)

void Minimap::reflect(Reflector<Minimap>& r) {
    r.field("target", &Minimap::target)
        .field("range", &Minimap::range)
        .field("rotateWithTarget", &Minimap::rotateWithTarget);
}

void Minimap::lateUpdate() {
    GameObject* t = target.get();
    const Camera* camera = getComponent<Camera>();
    if (!t || !camera) return;
    const float halfFov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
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
        glm::vec2 p(d.x * c - d.z * s, d.x * s + d.z * c);
        if (glm::length(p) > range) continue;
        out.push_back(MinimapMark{&item->gameObject(), item->icon, item->colour, p});
    }
    return out;
}

} // namespace eng
