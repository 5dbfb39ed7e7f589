/*
 * Plays a roll as a coroutine and ends it with a landing. DoBarrelRoll derives the duration from
 * the body's speed and starts Roll, which turns the car frame by frame and then awaits Land;
 * HittoGround starts Land alone, as the end of a flight does. Land enables PlayerControl again,
 * and half a second later JumpDelay clears the controller's Jump flag and stops the camera shake.
 * Poses are written to the transform and the rigidbody together.
 */
#include "game/endless/BarrelRoller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/endless/GameplayController.h"
#include "game/endless/PlayerControl.h"
#include "game/endless/PlayerFollowCamera.h"

namespace game {

RS_REGISTER_COMPONENT(BarrelRoller)

void BarrelRoller::reflect(eng::Reflector<BarrelRoller>& r) {
    using T = BarrelRoller;
    r.field("thisRigidbody", &T::thisRigidbody).field("initialRotation", &T::initialRotation);
    r.field("isDoingBarrelRoll", &T::isDoingBarrelRoll).field("pc", &T::pc).field("playerCam", &T::playerCam);
    // Land passes "JumpDelay" to invoke as a string, so the name registered here has to stay the
    // same.
    r.method("HittoGround", &T::HittoGround).method("DoCameraShake", &T::DoCameraShake).method("JumpDelay", &T::JumpDelay);
}

void BarrelRoller::start() {
    // References set in the scene win; only empty ones are looked up.
    if (!thisRigidbody) thisRigidbody = getComponent<eng::Rigidbody>();
    if (!pc) pc = eng::GameObject::findObjectOfType<PlayerControl>();
    if (!playerCam) playerCam = eng::GameObject::findObjectOfType<PlayerFollowCamera>();
}

// Writes both the transform and the body, so the two do not hold different rotations.
void BarrelRoller::setEuler(const glm::vec3& e) {
    const glm::quat q = eng::math::eulerToQuat(e);
    transform().setRotation(q);
    if (thisRigidbody) thisRigidbody->setRotation(q);
}

// The lane height is the y of the current player's spawn point. Without a controller, a valid
// index or a spawn point it is the car's own height, so a landing then leaves the height as it is.
float BarrelRoller::laneHeight() const {
    GameplayController* gc = GameplayController::Instance.get();
    const int i = GameManager::Instance().CurrentPlayer;
    if (gc && i >= 0 && static_cast<size_t>(i) < gc->spawnPoint.size() && gc->spawnPoint[static_cast<size_t>(i)])
        return gc->spawnPoint[static_cast<size_t>(i)]->transform().position().y;
    return transform().position().y;
}

void BarrelRoller::DoBarrelRoll(RollAxies axies, RollDirection direction, int rollCount) {
    // A request made during a roll is dropped, so two rolls do not fight over the rotation.
    if (isDoingBarrelRoll) return;
    rollCount = std::max(1, rollCount);
    initialRotation = transform().eulerAngles();
    const float speed = thisRigidbody ? glm::length(thisRigidbody->velocity()) : 0.0f;
    // Faster cars roll for longer: a speed of 25 gives 0.5 s in all, so two turns take 0.25 s
    // each. At rest the time is 0 and each turn is done in a single step.
    const float time = speed / 50.0f;
    const float duration = time / static_cast<float>(rollCount);
    eng::Log::info("Time = " + eng::math::formatNumber(time) + "     Duration = " + eng::math::formatNumber(duration));
    isDoingBarrelRoll = true;
    startRoutine(Roll(axies, direction, duration, rollCount));
}

eng::Routine BarrelRoller::Roll(RollAxies axies, RollDirection direction, float duration, int count) {
    // The enum's value is the sign of the turn: Left raises the angle, Right lowers it, and
    // Neutral is 0.
    const float sign = static_cast<float>(static_cast<int>(direction));
    for (int i = 0; i < count; ++i) {
        const glm::vec3 startAngles = transform().eulerAngles();
        const int axis = axies == RollAxies::X ? 0 : axies == RollAxies::Y ? 1 : 2;
        float start = startAngles[axis];
        float end = start;
        const bool last = i == count - 1;
        if (axies == RollAxies::Y) {
            // Y rolls keep their own end rule: whole turns, then d + 2 x start on the last one.
            const float d = direction == RollDirection::Right ? start : direction == RollDirection::Left ? 360.0f - start : 0.0f;
            end = last ? d + 2.0f * start : start + 360.0f;
            if (direction == RollDirection::Neutral) end = start;
        } else {
            // The start is moved to the far side of zero where needed, so the last turn is nearly
            // a full one and ends at 0. From 10, Left runs 10 to 360, while Right restarts at 359
            // and runs down to 0.
            if (direction == RollDirection::Right && start < 90.0f) start = 359.0f;
            if (direction == RollDirection::Left && start > 90.0f) start = 1.0f;
            const float d = direction == RollDirection::Right ? start : direction == RollDirection::Left ? 360.0f - start : 0.0f;
            end = last ? start + d * sign : start + 360.0f * sign;
        }
        float elapsed = 0.0f;
        // The angles are carried through the turn rather than read back each frame: half-way
        // round, a rotation reads back as other Euler angles (z 180 as x 180 and y 180).
        glm::vec3 e = startAngles;
        // The check comes after the step, so the end angle is written even when the duration is 0.
        do {
            elapsed += eng::Time::deltaTime();
            const float f = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
            // Blended values can leave the 0 to 360 range, for example -1 at the end of a Right
            // turn that is not the last, so they are wrapped.
            e[axis] = eng::math::repeat(start + (end - start) * f, 360.0f);
            if (axies == RollAxies::Z) {
                // During a Z roll, x eases to level and y to its value before the roll. Each frame
                // closes the fraction g of the gap still left, so with a single turn both arrive
                // exactly on the last step.
                const float g = duration > 0.0f ? std::clamp(elapsed / (duration * static_cast<float>(count)), 0.0f, 1.0f) : 1.0f;
                e.x += eng::math::deltaAngle(e.x, 0.0f) * g;
                e.y += eng::math::deltaAngle(e.y, initialRotation.y) * g;
            } else if (axies == RollAxies::X) {
                e.y = initialRotation.y;
                e.z = initialRotation.z;
            } else {
                e.x = 0.0f;
                e.z = initialRotation.z;
            }
            setEuler(e);
            co_await eng::nextFrame();
        } while (elapsed < duration);
    }
    // Spin left in the body would go on turning the car after the roll.
    if (thisRigidbody) thisRigidbody->setAngularVelocity(glm::vec3(0.0f));
    isDoingBarrelRoll = false;
    co_await Land(laneHeight());
}

void BarrelRoller::HittoGround() { startRoutine(Land(laneHeight())); }

// Each frame closes elapsed / T of the gap still left, not of the whole drop, so the descent
// starts gently and speeds up. Once elapsed reaches 0.3 s the factor is 1 and the car sits exactly
// at targetY. Taking x and z afresh each frame lets the car keep moving along the road meanwhile.
eng::Routine BarrelRoller::Land(float targetY) {
    const float T = 0.3f;
    float elapsed = 0.0f;
    while (true) {
        elapsed += eng::Time::deltaTime();
        glm::vec3 p = transform().position();
        const glm::vec3 goal(p.x, targetY, p.z);
        p = p + (goal - p) * std::clamp(elapsed / T, 0.0f, 1.0f);
        transform().setPosition(p);
        if (thisRigidbody) thisRigidbody->setPosition(p);
        if (elapsed >= T) break;
        co_await eng::endOfFrame();
    }
    if (GameplayController* gc = GameplayController::Instance.get()) gc->CarAfterJumpEffects();
    if (pc) {
        pc->setEnabled(true);
        pc->ExplosionEffectNearestCars();
    }
    invoke("JumpDelay", 0.5);
}

void BarrelRoller::DoCameraShake() {
    if (playerCam) playerCam->StartCameraShakeSustained();
}

void BarrelRoller::JumpDelay() {
    if (GameplayController* gc = GameplayController::Instance.get()) gc->Jump = false;
    if (playerCam) playerCam->StopCameraShake();
}

} // namespace game
