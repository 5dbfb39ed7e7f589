#include "engine/ui/UprightPlacement.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

RS_REGISTER_COMPONENT(UprightPlacement)

void UprightPlacement::reflect(Reflector<UprightPlacement>& r) {
    r.field("anchorMin", &UprightPlacement::anchorMin)
        .field("anchorMax", &UprightPlacement::anchorMax)
        .field("pivot", &UprightPlacement::pivot)
        .field("sizeDelta", &UprightPlacement::sizeDelta)
        .field("anchoredPosition", &UprightPlacement::anchoredPosition)
        .field("shorterSideScale", &UprightPlacement::shorterSideScale)
        .method("Apply", &UprightPlacement::Apply);
}

UprightPlacement::Place UprightPlacement::of(const RectTransform& rt) {
    return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.sizeDelta, rt.anchoredPosition};
}

void UprightPlacement::put(RectTransform& rt, const Place& p) {
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.sizeDelta = p.sizeDelta;
    rt.anchoredPosition = p.anchoredPosition;
}

void UprightPlacement::Apply() {
    auto* rt = getComponent<RectTransform>();
    if (!rt) return;
    const glm::vec2 screen = UiSystem::get().screenSize();
    const bool upright = screen.y > screen.x;
    // The scene's place is read while it still stands there, so that turning back restores it.
    if (!known_ || !upright_) sideways_ = of(*rt);
    known_ = true;
    upright_ = upright;
    put(*rt, upright ? Place{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition} : sideways_);
    if (shorterSideScale) {
        const float k = upright ? shorterSideFactor(screen) : 1.0f;
        transform().setLocalScale({k, k, 1.0f});
    }
}

// How much larger than its canvas draws it the object is drawn at the shorter side's scale.
float UprightPlacement::shorterSideFactor(glm::vec2 screen) const {
    const Canvas* canvas = getComponentInParent<Canvas>();
    if (!canvas) return 1.0f;
    const float shorter = std::min(canvas->referenceResolution.x, canvas->referenceResolution.y);
    const float perUnit = canvas->scaleFactor(screen);
    if (shorter <= 0.0f || perUnit <= 0.0f) return 1.0f;
    const float k = std::min(screen.x, screen.y) / shorter / perUnit;
    return std::isfinite(k) && k > 1.0f ? k : 1.0f;
}

} // namespace eng
