#include "game/combat/ColorTintFilter.h"

#include "engine/scene3d/ScreenEffects.h"

namespace game {

RS_REGISTER_COMPONENT(ColorTintFilter)

void ColorTintFilter::reflect(eng::Reflector<ColorTintFilter>& r) { r.field("color", &ColorTintFilter::color); }

void ColorTintFilter::onEnable() { lateUpdate(); }

void ColorTintFilter::lateUpdate() {
    eng::ScreenEffects& fx = eng::ScreenEffects::current();
    fx.fade = color;
    fx.fadeCoversUi = false;
    laid_ = true;
}

void ColorTintFilter::onDisable() {
    if (!laid_ || !eng::World::exists()) return;
    laid_ = false;
    eng::ScreenEffects& fx = eng::ScreenEffects::current();
    // Only the tint this filter laid is taken away; a screen fade that took over stays.
    if (fx.fade == color) fx.fade = glm::vec4(0.0f);
}

} // namespace game
