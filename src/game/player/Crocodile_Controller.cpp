/*
 * Splits the crocodile's work between the two updates: update reads the buttons and both axes, and
 * fixedUpdate turns them into animation and movement through the helpers of SwimForm.
 * isWaterPlayer selects the branch in both, and SetInWater changes it together with the buttons.
 */
#include "game/player/Crocodile_Controller.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

RS_REGISTER_COMPONENT(Crocodile_Controller)

void Crocodile_Controller::reflect(eng::Reflector<Crocodile_Controller>& r) {
    using C = Crocodile_Controller;
    r.field("isWaterPlayer", &C::isWaterPlayer)
        .field("m_IsGrounded", &C::m_IsGrounded)
        .field("m_GravityMultiplier", &C::m_GravityMultiplier, eng::atLeast(0))
        .field("m_GroundCheckDistance", &C::m_GroundCheckDistance, eng::atLeast(0));
}

void Crocodile_Controller::SetInWater(bool inWater) {
    isWaterPlayer = inWater;
    if (eng::GameObject* b = Up_Button.get()) b->setActive(inWater);
    if (eng::GameObject* b = Down_Button.get()) b->setActive(inWater);
    // Going ashore drops any held press along with the hidden buttons.
    if (!inWater) Up = Down = false;
}

void Crocodile_Controller::start() { SetInWater(isWaterPlayer); }

void Crocodile_Controller::update() {
    readButtons();
    if (isWaterPlayer) {
        senseShore();
        keepInBand();
    }
    Horizontal = eng::Input::getAxis("Horizontal"); // the turn
    Vertical = eng::Input::getAxis("Vertical");     // forward and back
}

void Crocodile_Controller::fixedUpdate() {
    const float t = eng::Time::fixedDeltaTime();
    if (eng::Animator* a = Dolphin_anim.get()) {
        // Each parameter is set only if the animator has it.
        if (a->hasParameter("Water")) a->setBool("Water", isWaterPlayer);
        // The animator's "Forward" follows the turning input and "Turn" the forward one.
        if (a->hasParameter("Forward")) a->setFloat("Forward", Horizontal, 0.1f, t);
        if (a->hasParameter("Turn")) a->setFloat("Turn", Vertical, 0.1f, t);
    }
    if (isWaterPlayer) riseAndSink(t);
    glm::vec3 velocity = transform().forward() * Vertical * t * MoveSpeed;
    if (!isWaterPlayer) {
        // The ray starts 0.1 above the position, so the default 0.4 reaches 0.3 below it. Triggers
        // are ignored, so the water's edge volumes do not count as ground. In water m_IsGrounded
        // keeps its last value.
        const glm::vec3 from = transform().position() + glm::vec3(0.0f, 0.1f, 0.0f);
        m_IsGrounded = eng::Physics::raycast(from, {0.0f, -1.0f, 0.0f}, nullptr, m_GroundCheckDistance, eng::Physics::AllLayers,
                                             eng::QueryTriggerInteraction::Ignore);
        // This replaces the vertical part on each step, so the fall has a constant speed and does
        // not accelerate.
        if (!m_IsGrounded) velocity.y = -m_GravityMultiplier;
    }
    drive(velocity, Horizontal * TurnSpeed * t);
}

} // namespace game
