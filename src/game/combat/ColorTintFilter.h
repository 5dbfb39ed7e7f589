#pragma once
// A full-screen colour tint over the 3D view while enabled (the special attacks light the
// screen in their colour). It lays its colour, alpha included, over the picture through the
// screen effects the renderer applies; switching it off clears the tint it laid.
#include "engine/core/GameObject.h"

namespace game {

class ColorTintFilter : public eng::Behaviour {
    RS_COMPONENT(ColorTintFilter, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ColorTintFilter>& r);

    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.35f};

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    bool laid_ = false;
};

} // namespace game
