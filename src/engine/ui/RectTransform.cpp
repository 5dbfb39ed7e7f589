/*
 * Publishes the layout fields and offers a preset that makes the rect cover its parent.
 */
#include "engine/ui/RectTransform.h"

namespace eng {

RS_REGISTER_COMPONENT(RectTransform)

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::stretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // Size is added to the anchors' span, so the default 100 by 100 would stick out past the
    // parent.
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

} // namespace eng
