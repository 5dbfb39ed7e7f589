#pragma once
// Fits a screen panel into the part of the screen the current safe-area profile leaves free:
// a margin of the screen's width and height at every edge (rounded corners, cut-outs, thumbs;
// of its width at the top and bottom too on a screen held upright),
// and with AdSpace_Top (or AdSpace_Bottom) a strip as tall as a banner kept clear at the top
// (or the bottom) inside it. The profile is shared by every panel of the run.
#include "engine/core/GameObject.h"

namespace game {

enum class SafeAreaProfile : int { None = 0, AdSpace_Bottom = 1, AdSpace_Top = 2 };

class SafeAreaLayout : public eng::Behaviour {
    RS_COMPONENT(SafeAreaLayout, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SafeAreaLayout>& r);

    static inline SafeAreaProfile Sim = SafeAreaProfile::None;
    float adSpace = 150.0f; // canvas units: the banner's height
    float margin = 0.03f;   // of the screen's width (left, right) and shorter side (top, bottom)

    void awake() override { Apply(); }
    void lateUpdate() override { Apply(); }
    void Apply();
};

} // namespace game
