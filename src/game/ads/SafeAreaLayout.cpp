#include "game/ads/SafeAreaLayout.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace game {

RS_REGISTER_COMPONENT(SafeAreaLayout)

void SafeAreaLayout::reflect(eng::Reflector<SafeAreaLayout>& r) { r.field("adSpace", &SafeAreaLayout::adSpace).field("margin", &SafeAreaLayout::margin); }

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
}

} // namespace game
