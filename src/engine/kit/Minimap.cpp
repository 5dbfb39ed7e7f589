#include "engine/kit/Minimap.h"

#include <cmath>

#include "engine/kit/MinimapItem.h"

namespace eng {

RS_REGISTER_COMPONENT(Minimap)

void Minimap::reflect(Reflector<Minimap>& r) {
    r.field("target", &Minimap::target).field("range", &Minimap::range).field("rotateWithTarget", &Minimap::rotateWithTarget);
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
