#pragma once
// Feeds the gun on its own object from the input layer every frame: "Zoom" and "Fire" pressed
// this frame, and the touch pad's "Mouse X" and "Mouse Y". Without a gun on the object it
// writes one error on its first frame and does nothing. A finger can press the aim button only
// while it is on screen, so the aim key counts only then too (the tutorial keeps it away until
// its aiming lesson, a jump hides it); and while the game is paused nothing counts.
#include "engine/core/GameObject.h"

namespace game {

class aimNshoot;

class aimNshootInput : public eng::Behaviour {
    RS_COMPONENT(aimNshootInput, eng::Behaviour)
public:
    static void reflect(eng::Reflector<aimNshootInput>& r);

    void start() override;
    void update() override;

    eng::Ref<eng::GameObject> aimButton; // the on-screen aim button; unset, the key always counts

private:
    void bind();
    eng::Ref<aimNshoot> gun_;
    bool bound_ = false;
};

} // namespace game
