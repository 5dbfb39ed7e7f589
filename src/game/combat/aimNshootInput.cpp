/*
 * Copies the frame's aim and fire presses and the pad axes into the inputValue of the gun on the
 * same object, which bind looks up once, from start or from the first update.
 */
#include "game/combat/aimNshootInput.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/combat/aimNshoot.h"

namespace game {

RS_REGISTER_COMPONENT(aimNshootInput)

void aimNshootInput::reflect(eng::Reflector<aimNshootInput>& r) { r.field("aimButton", &aimNshootInput::aimButton); }

void aimNshootInput::start() { bind(); }

void aimNshootInput::bind() {
    if (bound_) return;
    // Set before the lookup, so a missing gun is logged once and not searched for again.
    bound_ = true;
    gun_ = eng::Ref<aimNshoot>(getComponent<aimNshoot>());
    if (!gun_)
        eng::Log::error("GameObject " + gameObject().name() + " doesn't contain aimNshoot script while aimNshootInput has a requirement");
}

void aimNshootInput::update() {
    bind();
    aimNshoot* gun = gun_.get();
    if (!gun) return;
    aimNshoot::InputValue& in = gun->inputValue;
    // Clearing the record, not just skipping it, keeps a press or pad movement from the last
    // running frame from staying set through the pause.
    if (eng::Time::paused()) {
        in = aimNshoot::InputValue{};
        return;
    }
    const eng::GameObject* button = aimButton.get();
    in.Aim = eng::Input::getButtonDown("Zoom") && (!button || button->activeInHierarchy());
    in.Fire = eng::Input::getButtonDown("Fire");
    in.TouchPadMouseX = eng::Input::getAxis("Mouse X");
    in.TouchPadMouseY = eng::Input::getAxis("Mouse Y");
}

} // namespace game
