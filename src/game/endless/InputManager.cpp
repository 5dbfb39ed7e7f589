/*
 * Turns held buttons and an optional keyboard axis into left and right flags that are recomputed
 * on each update. A new press raises its flag for one update, and holding raises it again whenever
 * the shared countdown runs out. The first instance to awake becomes the global one and gives up
 * that place when destroyed.
 */
#include "game/endless/InputManager.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

RS_REGISTER_COMPONENT(InputManager)

void InputManager::reflect(eng::Reflector<InputManager>& r) {
    r.field("keyboardControls", &InputManager::keyboardControls).field("left", &InputManager::left).field("right", &InputManager::right);
    r.field("nextInputCheckDelay", &InputManager::nextInputCheckDelay).field("inputCheckDelay", &InputManager::inputCheckDelay);
}

void InputManager::awake() {
    if (!Instance) Instance = this;
}

void InputManager::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

bool InputManager::held(bool leftSide) const {
    if (eng::Input::getButton(leftSide ? "LEFT" : "RIGHT")) return true;
    if (!keyboardControls) return false;
    const float h = eng::Input::getAxis("Horizontal");
    return leftSide ? h < -0.5f : h > 0.5f;
}

void InputManager::update() {
    const bool now[2] = {held(true), held(false)};
    if (eng::Time::paused()) {
        // A paused run changes no lane: the arrow keys may be working the pause card, and the
        // car would jump lanes on resuming. A direction still held then repeats as usual.
        left = right = false;
        // Keeping the history current means a direction pressed during the pause and still held on
        // resuming is not taken for a new press.
        heldBefore_[0] = now[0];
        heldBefore_[1] = now[1];
        inputCheckDelay = nextInputCheckDelay;
        return;
    }
    bool* flags[2] = {&left, &right};
    for (int i = 0; i < 2; ++i) {
        const bool down = now[i] && !heldBefore_[i];
        if (down) {
            *flags[i] = true;
        } else if (now[i]) {
            // Both directions share this countdown, and it refills once neither is held. At 0.2 s
            // and 0.05 s frames, a hold repeats about every fourth frame.
            inputCheckDelay -= eng::Time::deltaTime();
            *flags[i] = inputCheckDelay <= 0.0f;
            if (*flags[i]) inputCheckDelay = nextInputCheckDelay;
        } else {
            *flags[i] = false;
        }
        heldBefore_[i] = now[i];
    }
    if (!now[0] && !now[1]) inputCheckDelay = nextInputCheckDelay;
}

} // namespace game
