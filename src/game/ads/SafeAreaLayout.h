#pragma once
// Fits a screen panel into the part of the screen the current safe-area profile leaves free:
// a margin of the screen's width and height at every edge (rounded corners, cut-outs, thumbs;
// of its width at the top and bottom too on a screen held upright),
// and with AdSpace_Top (or AdSpace_Bottom) a strip as tall as a banner kept clear at the top
// (or the bottom) inside it. The profile is shared by every panel of the run.
// With `upright`, a panel on a screen held upright is drawn at the scale of the screen's
// shorter side (the reference's 1080 units across its width), not at the landscape canvas's
// smaller one: its buttons keep the size a finger needs, and it is laid out in a rect that
// narrow (its children take their upright places, see UprightPlacement).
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
    bool upright = false;   // held upright: laid out at the shorter side's scale

    void awake() override { Apply(); }
    void lateUpdate() override { Apply(); }
    void Apply();

    // How much larger than the canvas draws it the panel is drawn on this screen: 1 unless it
    // is laid out at the shorter side's scale.
    float uprightScale(glm::vec2 screen) const;
};

} // namespace game
