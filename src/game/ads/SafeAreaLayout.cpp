#include "game/ads/SafeAreaLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

RS_REGISTER_COMPONENT(SafeAreaLayout)

void SafeAreaLayout::reflect(eng::Reflector<SafeAreaLayout>& r) {
    r.field("adSpace", &SafeAreaLayout::adSpace).field("margin", &SafeAreaLayout::margin).field("upright", &SafeAreaLayout::upright);
}

float SafeAreaLayout::uprightScale(glm::vec2 screen) const {
    if (!upright || !(screen.y > screen.x) || screen.x <= 0.0f) return 1.0f;
    const eng::Canvas* canvas = getComponentInParent<eng::Canvas>();
    if (!canvas) return 1.0f;
    const glm::vec2 ref = canvas->referenceResolution;
    const float shorter = std::min(ref.x, ref.y);
    const float perUnit = canvas->scaleFactor(screen);
    if (shorter <= 0.0f || perUnit <= 0.0f) return 1.0f;
    // Pixels per unit at the shorter side's scale, over those the canvas gives.
    const float k = screen.x / shorter / perUnit;
    return std::isfinite(k) && k > 1.0f ? k : 1.0f;
}

void SafeAreaLayout::Apply() {
    auto* rt = getComponent<eng::RectTransform>();
    if (!rt) return;
    const float m = std::clamp(margin, 0.0f, 0.25f);
    // On a screen held upright the margin at the top and the bottom is of its width, the
    // shorter side, as on a landscape one: the layouts keep their distances from those edges.
    const glm::vec2 screen = eng::UiSystem::get().screenSize();
    const float my = screen.y > screen.x && screen.x > 0.0f ? m * screen.x / screen.y : m;
    rt->anchorMin = {m, my};
    rt->anchorMax = {1.0f - m, 1.0f - my};
    rt->pivot = {0.5f, 0.5f};
    const float space = Sim == SafeAreaProfile::None ? 0.0f : adSpace;
    rt->sizeDelta = {0.0f, -space};
    const float shift = Sim == SafeAreaProfile::AdSpace_Top ? -space * 0.5f : (Sim == SafeAreaProfile::AdSpace_Bottom ? space * 0.5f : 0.0f);
    rt->anchoredPosition = {0.0f, shift};
    if (!upright) return;
    // Drawn k times larger about its centre, the panel is laid out k times smaller, so that it
    // fills the same safe area. The parent is taken to span the canvas.
    const float k = uprightScale(screen);
    const eng::Canvas* canvas = getComponentInParent<eng::Canvas>();
    const float perUnit = canvas ? canvas->scaleFactor(screen) : 1.0f;
    const glm::vec2 span = screen / perUnit * (rt->anchorMax - rt->anchorMin);
    const glm::vec2 area{span.x, span.y - space};
    rt->sizeDelta = area / k - span;
    transform().setLocalScale({k, k, 1.0f});
}

} // namespace game
