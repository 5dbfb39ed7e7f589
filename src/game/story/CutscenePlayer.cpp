/*
 * Steers the fall in fixedUpdate while onTriggerEnter moves the skydiver through its stages:
 * flying, under the canopy, landing, grounded. The animator flags follow the stages, and
 * isGrounded, set last by GameStart, is what ends the steering.
 */
#include "game/story/CutscenePlayer.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/JoystickMove.h"

namespace game {

RS_REGISTER_COMPONENT(CutscenePlayer)

void CutscenePlayer::reflect(eng::Reflector<CutscenePlayer>& r) {
    using T = CutscenePlayer;
    r.field("Parachute", &T::Parachute).field("joyStick", &T::joyStick).field("leftTrail", &T::leftTrail);
    r.field("rightTrail", &T::rightTrail).field("Objective", &T::Objective).field("joystickMove", &T::joystickMove);
    r.field("horSpeed", &T::horSpeed).field("vertSpeed", &T::vertSpeed).field("gravityMultiplier", &T::gravityMultiplier);
    r.field("isGrounded", &T::isGrounded);
    r.method("GameStart", &T::GameStart);
}

void CutscenePlayer::awake() { body_ = gameObject().getComponent<eng::Rigidbody>(); }

// A flag the animator lacks is skipped without a word, so a name changed here must be changed in
// the animator too, odd spellings included.
void CutscenePlayer::setFlag(const char* name, bool on) {
    if (auto* anim = gameObject().getComponent<eng::Animator>(); anim && anim->hasParameter(name)) anim->setBool(name, on);
}

void CutscenePlayer::start() { setFlag("Flying", true); }

void CutscenePlayer::fixedUpdate() {
    // The joystick feeds its push (its outputs over 100) into the input layer's axes, where the
    // keyboard and a gamepad steer too.
    const JoystickMove* stick = joystickMove.get();
    h = eng::Input::getAxis(stick ? stick->axisX : "Joystick Move X");
    v = eng::Input::getAxis(stick ? stick->axisY : "Joystick Move Y");
    eng::Transform& t = transform();
    m_Move = v * t.forward() + h * t.right();
    // The axes and m_Move are kept up to date even on the ground; only the velocity is left alone
    // from there on.
    if (isGrounded || !body_) return;
    // A push into a corner steers no faster than a push straight ahead.
    if (glm::length(m_Move) > 1.0f) m_Move = glm::normalize(m_Move);
    const glm::vec3 local = t.inverseTransformDirection(m_Move);
    const float dt = eng::Time::deltaTime();
    // The fall speed is set outright and not scaled by the time step, while steering is: at a step
    // of 0.02 s a full push sideways gives 500 * 0.02 = 10 against a fall of 12.
    body_->setVelocity({local.x * horSpeed * dt, -gravityMultiplier, local.z * vertSpeed * dt});
}

void CutscenePlayer::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    // The sounds are told apart by their order on the object: the first is the wind, the third
    // plays on landing. Reordering the components changes which is which.
    const auto sources = gameObject().getComponents<eng::AudioSource>();
    if (o.compareTag("Parachute")) {
        o.setActive(false);
        // The wind is quieter under the canopy.
        if (!sources.empty()) sources[0]->volume = 0.5f;
        if (Parachute) Parachute->setActive(true);
        if (leftTrail) leftTrail->setActive(false);
        if (rightTrail) rightTrail->setActive(false);
        setFlag("Parachude", true);
        setFlag("Flying", false);
    } else if (o.compareTag("Landing")) {
        o.setActive(false);
        setFlag("Landing", true);
        setFlag("Parachude", false);
        if (!sources.empty()) sources[0]->stop();
        if (sources.size() > 2) sources[2]->play();
        // The canopy is let go so that it no longer follows the player, then GameStart hides it.
        if (Parachute) Parachute->transform().setParent(nullptr, true);
        if (joyStick) joyStick->setActive(false);
        // isGrounded stays false for this second, so fixedUpdate goes on setting the fall velocity
        // until GameStart runs.
        invoke("GameStart", 1.0);
    }
}

void CutscenePlayer::GameStart() {
    isGrounded = true;
    if (Parachute) Parachute->setActive(false);
    if (Objective) Objective->setActive(true);
}

} // namespace game
