#pragma once
// The black bars of a cutscene's film look. While the banner's strip is reserved at the top of
// the screen (online), the top bar grows to cover the strip: a cutscene shows no banner of its
// own, and the strip's empty placeholder would otherwise show as a band under the bar.
#include "engine/core/GameObject.h"

namespace game {

class Letterbox : public eng::Behaviour {
    RS_COMPONENT(Letterbox, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Letterbox>& r);

    eng::Ref<eng::GameObject> top; // the top bar, anchored to the top edge
    float barHeight = 110.0f;      // canvas units, of each bar
    float stripHeight = 160.0f;    // canvas units, of the banner's strip

    void awake() override { Apply(); }
    void lateUpdate() override { Apply(); }
    void Apply();
};

} // namespace game
