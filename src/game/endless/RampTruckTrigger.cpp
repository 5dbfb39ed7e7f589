/*
 * Launches the player's car when one of its colliders enters the ramp: the car is moved to the
 * launch pose, its PlayerControl is switched off, and the body gets a fixed forward velocity. It
 * then marks the jump and extends the booster on GameplayController, and ends with a camera shake
 * through BarrelRoller.
 */
#include "game/endless/RampTruckTrigger.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/endless/BarrelRoller.h"
#include "game/endless/GameplayController.h"
#include "game/endless/PlayerControl.h"

namespace game {

RS_REGISTER_COMPONENT(RampTruckTrigger)

void RampTruckTrigger::reflect(eng::Reflector<RampTruckTrigger>& r) {
    using T = RampTruckTrigger;
    r.field("_CarPosition", &T::_CarPosition).field("_playercar", &T::_playercar).field("Speed", &T::Speed).field("_rb", &T::_rb);
}

void RampTruckTrigger::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& car = other.gameObject().transform().root()->gameObject();
    if (!car.compareTag("Player")) return;
    GameplayController* gc = GameplayController::Instance.get();
    _playercar = &car;
    _rb = car.getComponent<eng::Rigidbody>();
    eng::Transform& t = car.transform();
    if (_CarPosition) t.setPositionAndRotation(_CarPosition->transform().position(), _CarPosition->transform().rotation());
    if (auto* pc = car.getComponent<PlayerControl>()) pc->setEnabled(false);
    // Lifts the car along its own up axis, after the launch rotation is set; a 0.02 s step gives 4
    // units.
    t.setPosition(t.position() + t.up() * (200.0f * eng::Time::deltaTime()));
    if (_rb) {
        // The body gets the same pose as the transform, so physics continues from the launch
        // point. The velocity is replaced, not added to, and points along world z whatever the
        // ramp's rotation.
        _rb->setPosition(t.position());
        _rb->setRotation(t.rotation());
        _rb->setVelocity(glm::vec3(0.0f, 0.0f, Speed));
    }
    if (gc) {
        gc->Jump = true;
        gc->boosterLifeTime += 1.0f;
        // The maximum is raised to the new total: with 2 s left, both values become 3.
        gc->maxBoosterLifeTime = gc->boosterLifeTime;
    }
    if (auto* roller = car.getComponent<BarrelRoller>()) roller->DoCameraShake();
}

} // namespace game
