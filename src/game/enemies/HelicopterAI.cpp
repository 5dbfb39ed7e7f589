/*
 * Drives a helicopter along its lane and lets it drop its load once. The frame update runs the
 * drop timer, the physics step moves currentSpeed toward topSpeed and hands the resulting push to
 * the shared lane steering, and a repeating call to DropObject checks the timer. After the drop
 * that repeating call is cancelled and DestroySelf is scheduled.
 */
#include "game/enemies/HelicopterAI.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/endless/LaneSteering.h"

namespace game {

RS_REGISTER_COMPONENT(HelicopterAI)

void HelicopterAI::reflect(eng::Reflector<HelicopterAI>& r) {
    using T = HelicopterAI;
    r.field("this_rb", &T::this_rb).field("DropableObject", &T::DropableObject).field("topSpeed", &T::topSpeed);
    r.field("initialTopSpeed", &T::initialTopSpeed).field("currentSpeed", &T::currentSpeed).field("acceleration", &T::acceleration);
    r.field("deceleration", &T::deceleration).field("SpawnTime", &T::SpawnTime).field("ObjectDropTime", &T::ObjectDropTime);
    r.field("grip", &T::grip).field("forwardDirectionOnLane", &T::forwardDirectionOnLane).field("rotCoeff", &T::rotCoeff);
    r.field("prevVel", &T::prevVel);
    r.method("DropObject", &T::DropObject).method("DestroySelf", &T::DestroySelf);
}

void HelicopterAI::start() {
    if (!this_rb) this_rb = getComponent<eng::Rigidbody>();
    initialTopSpeed = topSpeed;
    // DropObject is polled, not timed exactly. With ObjectDropTime 5 the calls at about 2 and 4
    // seconds do nothing, the one at 6 drops the load, and the helicopter is destroyed at about 7.
    invokeRepeating("DropObject", 2.0, 2.0);
}

void HelicopterAI::update() {
    const float dt = eng::Time::deltaTime();
    // Counting goes on through equality, so the timer ends just past ObjectDropTime and the test
    // in DropObject is sure to pass.
    if (SpawnTime <= static_cast<float>(ObjectDropTime)) SpawnTime += dt;
    if (GameManager::Instance().currentGameState == GameState::END) {
        if (currentSpeed > 0.0f) currentSpeed -= dt * deceleration;
    } else {
        // Outside the END state, a topSpeed set from elsewhere lasts only until the next update,
        // because the value saved in start() is put back.
        topSpeed = initialTopSpeed;
    }
}

void HelicopterAI::DropObject() {
    if (dropped_ || SpawnTime < static_cast<float>(ObjectDropTime)) return;
    dropped_ = true;
    cancelInvoke("DropObject");
    if (DropableObject) {
        // The load must leave the helicopter's hierarchy before DestroySelf removes the
        // helicopter, and before its own body is handed over to gravity.
        DropableObject->transform().setParent(nullptr, true);
        if (auto* body = DropableObject->getComponent<eng::Rigidbody>()) {
            body->setIsKinematic(false);
            body->setUseGravity(true);
        }
    }
    if (this_rb) this_rb->addForce(transform().forward() * 500000.0f);
    invoke("DestroySelf", 1.0);
}

void HelicopterAI::DestroySelf() { eng::destroy(&gameObject()); }

void HelicopterAI::fixedUpdate() {
    const float t = eng::Time::deltaTime();
    // At the default acceleration of 40 the climb from 0 to 120 takes about 3 seconds. The speed
    // then hovers around topSpeed, off by at most one step's change.
    if (currentSpeed < topSpeed) currentSpeed += t * acceleration;
    else if (currentSpeed > topSpeed) currentSpeed -= t * deceleration;
    eng::Rigidbody* rb = this_rb.get();
    if (!rb) return;
    const float push = ForwardPush(rb->velocity().z, topSpeed, currentSpeed, forwardDirectionOnLane, t);
    // The side term is zero: this component never steers toward a lane.
    const glm::vec3 nv = DriveAlongLane(*rb, 0.0f, push, grip, rotCoeff, forwardDirectionOnLane, t);
    prevVel = nv;
}

} // namespace game
