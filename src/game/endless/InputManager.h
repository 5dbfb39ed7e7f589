#pragma once
// Left and right for the endless run: a press acts at once and a held direction repeats every
// `nextInputCheckDelay` seconds. The input layer's buttons "LEFT" and "RIGHT" (the on-screen
// lane buttons, swipes, Q/E and the gamepad's shoulders) always count; with keyboard controls
// on, the "Horizontal" axis does too (the arrow keys, A/D and the left stick). Nothing counts
// while the game is paused.
#include "engine/core/GameObject.h"

namespace game {

class InputManager : public eng::Behaviour {
    RS_COMPONENT(InputManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<InputManager>& r);
    static inline eng::Ref<InputManager> Instance;

    bool keyboardControls = true;
    bool left = false;
    bool right = false;
    float nextInputCheckDelay = 0.2f;
    float inputCheckDelay = 0.2f;

    bool Left() const { return left; }
    bool Right() const { return right; }

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    bool held(bool leftSide) const;
    bool heldBefore_[2] = {false, false};
};

} // namespace game
