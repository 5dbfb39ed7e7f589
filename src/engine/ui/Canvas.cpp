#include "engine/ui/Canvas.h"

#include <algorithm>

namespace eng {

RS_REGISTER_COMPONENT(Canvas)

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution).field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactor(glm::vec2 screenSize) const {
    const float refShort = std::min(referenceResolution.x, referenceResolution.y);
    const float screenShort = std::min(screenSize.x, screenSize.y);
    if (refShort <= 0.0f || screenShort <= 0.0f) return 1.0f;
    return screenShort / refShort;
}

} // namespace eng
