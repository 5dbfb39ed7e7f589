/*
 * Turns presses and drags along the bar into a value within the range. A pointer position becomes
 * a fraction of the bar's width, then a value, and setValue stores it and runs onValueChanged only
 * if it differs. Loading through reflection clamps too but runs no listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RS_REGISTER_COMPONENT(Slider)

void Slider::reflect(Reflector<Slider>& r) {
    r.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor);
    // After min and max so that a document's value is clamped to its own range.
    r.property<float>("value", [](const Slider& s) { return s.value_; }, [](Slider& s, const float& v) { s.value_ = s.clampValue(v); });
}

float Slider::clampValue(float v) const {
    // The bounds are sorted first because std::clamp needs low before high; a range of 10 to 0
    // thus works too.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;
    const float next = clampValue(v);
    // Compared after clamping and rounding, so small drags within one whole step do not call the
    // listeners again.
    if (next == value_) return;
    value_ = next;
    onValueChanged.invoke();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

void Slider::dragTo(const PointerEvent& e) {
    if (!interactable || !CanvasGroup::allowsInteraction(gameObject())) return;
    const RectTransform* rt = getComponent<RectTransform>();
    // The rect is empty until the first layout, and its width is the divisor below.
    if (!rt || rt->screenRect().w <= 0.0f) return;
    const ScreenRect& r = rt->screenRect();
    // A bar at x 100, 200 wide, touched at 150 gives 0.25, which is 4 in a range of 2 to 10.
    setNormalizedValue((e.position.x - r.x) / r.w);
}

} // namespace eng
