/*
 * Holds two sets of rectangle values for one object and writes the one that fits the screen's
 * shape into its RectTransform, on waking and again at each late update.
 */
#include "engine/ui/UprightPlacement.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RS_REGISTER_COMPONENT(UprightPlacement)

void UprightPlacement::reflect(Reflector<UprightPlacement>& r) {
    r.field("anchorMin", &UprightPlacement::anchorMin)
        .field("anchorMax", &UprightPlacement::anchorMax)
        .field("pivot", &UprightPlacement::pivot)
        .field("sizeDelta", &UprightPlacement::sizeDelta)
        .field("anchoredPosition", &UprightPlacement::anchoredPosition)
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
    // A square screen counts as sideways.
    const bool upright = screen.y > screen.x;
    // The scene's place is read while it still stands there, so that turning back restores it.
    if (!known_ || !upright_) sideways_ = of(*rt);
    // Both flags change only after the test above has used their old values. Edits made to the
    // rectangle while sideways are picked up on the next pass; those made while upright are
    // overwritten.
    known_ = true;
    upright_ = upright;
    put(*rt, upright ? Place{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition} : sideways_);
}

} // namespace eng
