/*
 * Splits the swimming between the frame and the physics step. The frame update samples buttons,
 * shore and stick into Horizontal (forward drive) and Vertical (turn); the fixed step turns those
 * two values into animator parameters and movement. The blocking flags are read after the sensing
 * calls, so that order has to stay.
 */
#include "game/player/Dolphin_Controller.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ButtonPulse.h"

namespace game {

RS_REGISTER_COMPONENT(Dolphin_Controller)

void Dolphin_Controller::update() {
    readButtons();
    senseShore();
    keepInBand();
    Vertical = eng::Input::getAxis("Horizontal"); // the turn, despite the name
    if (move) {
        float forward = std::clamp(eng::Input::getAxis("Vertical"), -0.5f, 1.0f);
        // A stick pulled to -1 is clamped to -0.5; with backwards false even that becomes 0.
        if (forward < 0.0f && !backwards) forward = 0.0f;
        Horizontal = forward;
    } else {
        Horizontal = 0.0f;
    }
    offerReturn();
}

void Dolphin_Controller::offerReturn() {
    eng::GameObject* button = RobotTranformButton.get();
    if (!button) return;
    // Requires both: forward blocked and LeftRightCheck false.
    const bool offer = !move && !LeftRightCheck;
    button->setActive(offer);
    if (auto* pulse = button->getComponent<ButtonPulse>()) {
        if (offer) pulse->Play();
        else pulse->Pause();
    }
}

void Dolphin_Controller::fixedUpdate() {
    const float t = eng::Time::fixedDeltaTime();
    const float m = body() ? body()->mass() : 1.0f;
    if (eng::Animator* a = Dolphin_anim.get()) {
        if (a->hasParameter("Water")) a->setBool("Water", false);
        if (a->hasParameter("Forward")) a->setFloat("Forward", Horizontal, 0.1f, t);
        if (a->hasParameter("Turn")) a->setFloat("Turn", Vertical, 0.1f, t);
    }
    riseAndSink(t);
    // The mass scales both the speed and the turn: a heavier dolphin is tuned with smaller
    // speed factors.
    drive(transform().forward() * Horizontal * t * m * MoveSpeed, Vertical * TurnSpeed * t * m);
}

} // namespace game
