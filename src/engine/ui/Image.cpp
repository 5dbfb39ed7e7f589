/*
 * Publishes a shape's fields, checks its sprite name against a fixed list and computes how much of
 * it is shown.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

RS_REGISTER_COMPONENT(Image)

void Image::reflect(Reflector<Image>& r) {
    r.field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillReversed", &Image::fillReversed);
}

const std::array<const char*, 16>& Image::knownSprites() {
    static const std::array<const char*, 16> names{"Square", "Rounded", "Circle", "Ring",  "Triangle", "Diamond", "Star",     "Heart",
                                                   "Pause",  "Play",    "Lock",   "Cross", "Check",    "Arrow",   "ArrowLeft", "Bullet"};
    return names;
}

bool Image::isKnownSprite(std::string_view name) {
    // The empty name is the plain rect, so it passes although the list lacks it.
    if (name.empty()) return true;
    const auto& names = knownSprites();
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return detail::equalsIgnoreCase(n, name); });
}

void Image::awake() {
    if (!isKnownSprite(sprite)) {
        Log::error("Image on '" + gameObject().path() + "': unknown sprite '" + sprite + "', drawn as a plain rect");
        // Clearing the name leaves a valid value, so later readers of sprite need no check of
        // their own.
        sprite.clear();
    }
}

float Image::visibleFill() const {
    // An unfilled image ignores fillAmount: 0.3 still gives 1 here, while a Horizontal fill of 1.3
    // is clamped to 1.
    if (fillMethod == FillMethod::None) return 1.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

} // namespace eng
