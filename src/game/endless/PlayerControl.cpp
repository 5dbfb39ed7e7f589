/*
 * Drives the player's vehicle: update() turns input into lane switches on LaneManager and picks
 * the top speed, while fixedUpdate() steers the body towards the current lane and spins the
 * wheels. currentSpeed ties these to the collision code, which cuts it on a BACK contact.
 * GameplayController supplies the booster, jump, flying and time-out states and is told of the
 * level failure and the take-off. start() has to run before update(), because it saves the top
 * speed that update() restores whenever no booster is active.
 */
#include "game/endless/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/kit/TrafficVehicle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Helper.h"
#include "game/endless/GameplayController.h"
#include "game/endless/InputManager.h"
#include "game/endless/LaneManager.h"
#include "game/endless/LaneSteering.h"
#include "game/endless/PlayerFx.h"
#include "game/enemies/HelicopterAI.h"

namespace game {

RS_REGISTER_COMPONENT(PlayerControl)

void PlayerControl::reflect(eng::Reflector<PlayerControl>& r) {
    using T = PlayerControl;
    r.field("this_rb", &T::this_rb).field("wheels", &T::wheels).field("CarWings", &T::CarWings);
    r.field("topSpeed", &T::topSpeed).field("topSpeedDuringBoost", &T::topSpeedDuringBoost).field("initialTopSpeed", &T::initialTopSpeed);
    r.field("currentSpeed", &T::currentSpeed).field("acceleration", &T::acceleration).field("deceleration", &T::deceleration);
    r.field("hit", &T::hit).field("avoidFrequentCollisionTime", &T::avoidFrequentCollisionTime).field("trafficHitForce", &T::trafficHitForce);
    r.field("laneDelta", &T::laneDelta).field("laneDelta2", &T::laneDelta2).field("sideAcc", &T::sideAcc).field("sideAcc2", &T::sideAcc2);
    r.field("grip", &T::grip).field("rotCoeff", &T::rotCoeff).field("forwardDirectionOnLane", &T::forwardDirectionOnLane);
    r.field("prevVel", &T::prevVel).field("clip", &T::clip).field("Hit", &T::Hit).field("Fly_Collect", &T::Fly_Collect);
    r.field("audioPlayer", &T::audioPlayer).field("playerFx", &T::playerFx);
    r.method("ExplosionEffectNearestCars", &T::ExplosionEffectNearestCars);
}

namespace {

eng::TrafficSide toTraffic(CollisionDirection d) {
    switch (d) {
    case CollisionDirection::LEFT: return eng::TrafficSide::Left;
    case CollisionDirection::RIGHT: return eng::TrafficSide::Right;
    case CollisionDirection::FRONT: return eng::TrafficSide::Front;
    case CollisionDirection::BACK: return eng::TrafficSide::Back;
    default: return eng::TrafficSide::None;
    }
}

const char* directionName(CollisionDirection d) {
    switch (d) {
    case CollisionDirection::LEFT: return "LEFT";
    case CollisionDirection::RIGHT: return "RIGHT";
    case CollisionDirection::FRONT: return "FRONT";
    case CollisionDirection::BACK: return "BACK";
    case CollisionDirection::TOP: return "TOP";
    case CollisionDirection::BOTTOM: return "BOTTOM";
    default: return "NONE";
    }
}

std::string vecText(const glm::vec3& v) {
    return '(' + eng::math::formatNumber(v.x) + ", " + eng::math::formatNumber(v.y) + ", " + eng::math::formatNumber(v.z) + ")";
}

} // namespace

void PlayerControl::start() {
    started_ = true;
    // update() rewrites topSpeed each frame until the run ends, so the configured value is saved
    // here. Whatever initialTopSpeed held before is overwritten.
    initialTopSpeed = topSpeed;
    if (!this_rb) this_rb = getComponent<eng::Rigidbody>();
    if (!playerFx) playerFx = getComponent<PlayerFx>();
    if (!audioPlayer) {
        eng::GameObject* o = eng::GameObject::create(gameObject().name() + "_audioSource", &gameObject());
        auto* a = o->addComponent<eng::AudioSource>();
        a->clip = clip;
        a->playOnAwake = false;
        audioPlayer = a;
    }
}

void PlayerControl::playOnce(const std::string& clipName) {
    if (audioPlayer && !clipName.empty()) audioPlayer->playOneShot(clipName);
}

void PlayerControl::update() {
    GameplayController* gc = GameplayController::Instance.get();
    // Written before the END check, so the counter still shows the last value after the run has
    // finished.
    if (gc && gc->HitCount) gc->HitCount->setText(std::to_string(hit));
    if (GameManager::Instance().currentGameState == GameState::END) {
        if (currentSpeed > 0.0f) currentSpeed -= eng::Time::deltaTime() * deceleration;
        return;
    }
    // Only the target changes here; fixedUpdate() moves currentSpeed towards it. With the default
    // values, the end of a boost drops the target from 180 to 120, and at 40 per second the
    // slowdown takes about 1.5 s.
    topSpeed = gc && gc->IsBoosterActive() ? topSpeedDuringBoost : initialTopSpeed;
    InputManager* in = InputManager::Instance.get();
    LaneManager* lanes = LaneManager::Instance.get();
    const bool flying = gc && gc->_isFly;
    // Left wins if both inputs arrive in one frame. While flying, the lane switch is still
    // requested but the sound is left out.
    if (in && in->Left()) {
        eng::Log::info("Left Input...");
        if (!flying && audioPlayer) audioPlayer->play();
        if (lanes) lanes->SwitchToLeftLane();
    } else if (in && in->Right()) {
        eng::Log::info("Right Input...");
        if (!flying && audioPlayer) audioPlayer->play();
        if (lanes) lanes->SwitchToRightLane();
    }
    if (avoidFrequentCollisionTime > 0.0f) avoidFrequentCollisionTime -= eng::Time::deltaTime();
}

void PlayerControl::fixedUpdate() {
    const float dt = eng::Time::deltaTime();
    // The spin follows currentSpeed, not the body's real velocity, and comes before the body
    // check, so the wheels turn even without a Rigidbody.
    for (auto& w : wheels)
        if (w) w->transform().rotate(glm::vec3(currentSpeed * dt * 50.0f, 0.0f, 0.0f));
    // There is no clamp: a step can overshoot topSpeed and the next one corrects it. With the
    // default rates and a 0.02 s step, that is 0.6 up or 0.8 down.
    if (currentSpeed < topSpeed) currentSpeed += dt * acceleration;
    else if (currentSpeed > topSpeed) currentSpeed -= dt * deceleration;
    eng::Rigidbody* rb = this_rb.get();
    if (!rb) return;
    LaneManager* lanes = LaneManager::Instance.get();
    eng::GameObject* lane = lanes ? lanes->CurrentLane() : nullptr;
    // Signed offset to the lane object: a lane at x = 3 and a body at x = 1 give 2. Without a lane
    // it is 0, as if the car were already in place.
    const float dx = lane ? lane->transform().position().x - rb->position().x : 0.0f;
    const float side = LaneSideTerm(dx, dt, laneDelta, laneDelta2, sideAcc, sideAcc2);
    // Once the clock has run out the car brakes to a stop: nothing else would slow the body, which
    // keeps whatever speed the road gave it.
    const GameplayController* gc = GameplayController::Instance.get();
    const float forwardPush = gc && gc->RunTimedOut() ? BrakePush(rb->velocity().z, deceleration, forwardDirectionOnLane, dt)
                                                      : ForwardPush(rb->velocity().z, topSpeed, currentSpeed, forwardDirectionOnLane, dt);
    const glm::vec3 nv = DriveAlongLane(*rb, side, forwardPush, grip, rotCoeff, forwardDirectionOnLane, dt);
    prevVel = nv;
}

void PlayerControl::onCollisionEnter(const eng::Collision& collision) {
    // The tag is read from the root, so a contact with a child part of a traffic vehicle counts
    // too.
    if (!collision.gameObject || !collision.gameObject->transform().root()->gameObject().compareTag("Traffic")) return;
    playOnce(Hit);
    eng::TrafficVehicle* car = collision.collider ? collision.collider->gameObject().getComponentInParent<eng::TrafficVehicle>() : nullptr;
    GameplayController* gc = GameplayController::Instance.get();
    const bool boosted = gc && (gc->IsBoosterActive() || gc->Jump);
    // With the booster or a jump, the early return leaves hit, currentSpeed, the lane and the
    // cooldown timer as they were.
    if (boosted) {
        if (playerFx && !collision.contacts.empty()) playerFx->SpawnExplosionEffect(collision.contacts.front().point);
        if (car) car->HitByPlayer(eng::TrafficSide::Back, eng::TrafficSide::Right, trafficHitForce, true);
        return;
    }
    hit -= 1;
    // Reaching 0 is not yet a failure: starting from 10, ten hits lead to 0, and the eleventh
    // gives -1, which is put back to 0 and reported to the controller.
    if (hit < 0) {
        hit = 0;
        if (gc) gc->OnLevelFailed();
    }
    // For 0.2 s after a handled contact, further ones skip the push, slowdown and lane change
    // below. update() runs the timer down.
    if (avoidFrequentCollisionTime > 0.0f) return;
    avoidFrequentCollisionTime = 0.2f;
    const glm::vec3 normal = collision.contacts.empty() ? glm::vec3(0.0f) : collision.contacts.front().normal;
    const CollisionDirection dir = Helper::FindCollisionDirection(normal);
    eng::Log::info(std::string(directionName(dir)) + " === " + vecText(normal));
    LaneManager* lanes = LaneManager::Instance.get();
    switch (dir) {
    case CollisionDirection::LEFT:
    case CollisionDirection::RIGHT:
        if (car) car->HitByPlayer(toTraffic(dir), toTraffic(dir), trafficHitForce, false);
        break;
    case CollisionDirection::BACK: {
        // With the default values 120 falls to 40, and fixedUpdate() needs about 80 / 30 = 2.7 s
        // to win it back.
        currentSpeed /= 3.0f;
        eng::TrafficSide push = eng::TrafficSide::Left;
        // The last lane leaves only a move to the left and lane 0 only one to the right, so the
        // random choice is kept for the lanes between. Without a LaneManager both indices are 0,
        // and the first branch just pushes the traffic car Left.
        const int last = lanes ? lanes->laneCount() - 1 : 0;
        const int here = lanes ? lanes->CurrentLaneIndex() : 0;
        if (here == last) {
            if (lanes) lanes->SwitchToLeftLane();
            push = eng::TrafficSide::Left;
        } else if (here == 0) {
            if (lanes) lanes->SwitchToRightLane();
            push = eng::TrafficSide::Right;
        } else if (eng::Random::range(0, 100) <= 50) {
            if (lanes) lanes->SwitchToRightLane();
            push = eng::TrafficSide::Left;
        } else {
            if (lanes) lanes->SwitchToLeftLane();
            push = eng::TrafficSide::Right;
        }
        if (car) car->HitByPlayer(eng::TrafficSide::Back, push, trafficHitForce, false);
        break;
    }
    default: break;
    }
}

void PlayerControl::onTriggerEnter(eng::Collider& other) {
    // RampTruckTrigger switches this component off at launch; the enabled() check makes a pickup
    // touched in that state have no effect.
    if (!enabled() || !other.gameObject().compareTag("Flying")) return;
    // A car braking after its run has ended takes off no more.
    if (GameManager::Instance().currentGameState == GameState::END) return;
    playOnce(Fly_Collect);
    // The helicopters are removed before OnFly() is called, and also when there is no controller
    // to call.
    for (HelicopterAI* h : eng::GameObject::findObjectsOfType<HelicopterAI>()) eng::destroy(&h->gameObject());
    if (GameplayController* gc = GameplayController::Instance.get()) gc->OnFly();
}

// Searches a radius of 80 around the vehicle and filters by root tag, as onCollisionEnter() does.
// Colliders without a TrafficVehicle above them are passed over.
void PlayerControl::ExplosionEffectNearestCars() {
    for (eng::Collider* c : eng::Physics::overlapSphere(transform().position(), 80.0f)) {
        if (!c || !c->gameObject().transform().root()->gameObject().compareTag("Traffic")) continue;
        if (auto* car = c->gameObject().getComponentInParent<eng::TrafficVehicle>()) car->DestroyVehicle();
    }
}

} // namespace game
