#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/EnabledList.h"

namespace eng {

RS_REGISTER_COMPONENT(Canvas)

void Canvas::onEnable() { EnabledList<Canvas>::add(this); }
void Canvas::onDisable() { EnabledList<Canvas>::remove(this); }
std::vector<Canvas*> Canvas::enabled() { return EnabledList<Canvas>::inSceneOrder(); }

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution).field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactor(glm::vec2 screenSize) const {
    // The smaller of the two ratios: the whole reference rect always fits, and the canvas only
    // grows, wider on a long phone and taller on a 4:3 tablet or a phone held upright, so a
    // layout made for the reference never runs out of room. The reference is not turned to a
    // portrait screen: the layouts are made for a landscape one, and a canvas narrower than
    // the reference would push cards and buttons off its sides.
    const glm::vec2 ref = referenceResolution;
    if (ref.x <= 0.0f || ref.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    return std::min(screenSize.x / ref.x, screenSize.y / ref.y);
}

} // namespace eng
