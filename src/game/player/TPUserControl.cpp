/*
 * Turns input into one movement step of the robot and keeps its dolphin offer up to date. The
 * frame update latches jump presses and refreshes the buttons; the physics step hands stick,
 * crouch and the latched jump to the character, then clears the latch. The water triggers write
 * Water from outside.
 */
#include "game/player/TPUserControl.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/combat/AimingLink.h"
#include "game/player/ButtonPulse.h"
#include "game/player/Handler.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(TPUserControl)

void TPUserControl::reflect(eng::Reflector<TPUserControl>& r) {
    r.field("Water", &TPUserControl::Water)
        .field("Transform_To_DolphinButton", &TPUserControl::Transform_To_DolphinButton)
        .field("TransformBtns", &TPUserControl::TransformBtns);
}

bool TPUserControl::aiming() const { return robotIsAiming(); }

void TPUserControl::onEnable() {
    once = true;
    Water = false;
}

void TPUserControl::onDisable() {
    once = true;
    Water = false;
}

void TPUserControl::start() {
    m_Cam = eng::Ref<eng::GameObject>(eng::GameObject::findWithTag("MainCamera"));
    if (!m_Cam)
        eng::Log::warning(
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for camera-relative controls.");
    m_Character = eng::Ref<TPCharacter>(getComponent<TPCharacter>());
}

// getButtonDown holds for a single frame, and a frame can pass without a physics step, so the
// press waits in m_Jump until fixedUpdate takes it.
void TPUserControl::update() {
    // A jump pressed under the pause panel is not kept for the first step after it.
    if (eng::Time::paused()) m_Jump = false;
    else if (!m_Jump) m_Jump = eng::Input::getButtonDown("Jump");

    const TPCharacter* c = m_Character.get();
    const bool offer = Water && c && c->m_IsGrounded && !aiming();
    for (auto& b : TransformBtns)
        if (eng::GameObject* o = b.get()) o->setActive(!offer);
    // The tutorial decides itself when the dolphin button may be used.
    if (!isTutorialRunning()) offerDolphin(offer);

    // Cleared on the first frame in water even without a tutorial, so leaving and re-entering the
    // water does not repeat the change.
    if (Water && once) {
        if (isTutorialRunning())
            if (Handler* h = Handler::Instance.get()) h->OnChangeToWater();
        once = false;
    }
}

void TPUserControl::offerDolphin(bool offer) {
    eng::GameObject* button = Transform_To_DolphinButton.get();
    if (!button) return;
    if (auto* b = button->getComponent<eng::Button>()) b->interactable = offer;
    if (auto* pulse = button->getComponent<ButtonPulse>()) {
        if (offer) pulse->Play();
        else pulse->Pause();
    }
}

void TPUserControl::fixedUpdate() {
    const float turn = eng::Input::getAxis("Joystick Move X");
    const float forward = eng::Input::getAxis("Joystick Move Y");
    const bool crouch = eng::Input::getButton("Crouch");
    m_Move = forward * transform().forward() + turn * transform().right();
    TPCharacter* c = m_Character.get();
    // With the stick fully forward the move is 2 long while sprinting and 0.5 otherwise; where
    // sprint is not allowed it stays 1.
    if (c && c->UseSprint()) m_Move *= eng::Input::getButton("Sprint") ? 2.0f : 0.5f;
    if (c) {
        if (aiming()) {
            c->ResetAnimator();
            c->StrafeMotion(turn, forward);
        } else {
            c->Move(m_Move, crouch, m_Jump);
        }
    }
    // Dropped on the aiming path too, so a jump pressed while aiming does not fire afterwards.
    m_Jump = false;
}

} // namespace game
