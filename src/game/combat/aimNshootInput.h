#pragma once
// Feeds the gun on its own object from the input layer every frame: "Zoom" and "Fire" pressed
// this frame, and the touch pad's "Mouse X" and "Mouse Y". Without a gun on the object it
// writes one error on its first frame and does nothing.
#include "engine/core/GameObject.h"

namespace game {

class aimNshoot;

class aimNshootInput : public eng::Behaviour {
    RS_COMPONENT(aimNshootInput, eng::Behaviour)
public:
    static void reflect(eng::Reflector<aimNshootInput>& r);

    void start() override;
    void update() override;

private:
    void bind();
    eng::Ref<aimNshoot> gun_;
    bool bound_ = false;
};

} // namespace game
