/*
 * Recomputes each child's position from the wheel's current angle, leaving the children's own
 * rotation alone.
 */
#include "game/menus/WheelSectors.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace game {

RS_REGISTER_COMPONENT(WheelSectors)

void WheelSectors::reflect(eng::Reflector<WheelSectors>& r) { r.field("radius", &WheelSectors::radius).field("angles", &WheelSectors::angles); }

void WheelSectors::lateUpdate() {
    const float turn = gameObject().transform().localEulerAngles().z; // read back in [0, 360)
    const auto& children = gameObject().transform().children();
    for (size_t i = 0; i < children.size() && i < angles.size(); ++i) {
        auto* rt = children[i]->getComponent<eng::RectTransform>();
        if (!rt) continue;
        // With the wheel at -30, turn reads 330, so the child of angle 30 gets theta = -360 and
        // sits at the top, (0, radius).
        const float theta = glm::radians(-angles[i] - turn); // clockwise from the top
        rt->anchoredPosition = {radius * std::sin(theta), radius * std::cos(theta)};
    }
}

} // namespace game
