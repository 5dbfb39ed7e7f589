#include "game/enemies/FlyingAIPathfinding.h"

#include <glm/glm.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/physics/Collider.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(FlyingAIPathfinding)

namespace {

// Heights kept above the player's form.
constexpr float kAboveRobot = 7.0f;
constexpr float kAboveBike = 4.0f;
constexpr float kAimAboveRobot = 2.0f; // a robot's chest, not its feet
// The flying forms are matched ten times faster: they move in all three axes.
constexpr float kLevelFlightRate = 10.0f;

bool within(const eng::GameObject* object, const eng::Ref<eng::GameObject>& form) {
    const eng::GameObject* f = form.get();
    return object && f && object->transform().isChildOf(f->transform());
}

eng::GameObject* handlerTarget() {
    Handler* h = Handler::Instance.get();
    return h ? h->PlayerTarget.get() : nullptr;
}

} // namespace

void FlyingAIPathfinding::reflect(eng::Reflector<FlyingAIPathfinding>& r) {
    r.field("enemySpawner", &FlyingAIPathfinding::enemySpawner)
        .field("target", &FlyingAIPathfinding::target)
        .field("movementSpeed", &FlyingAIPathfinding::movementSpeed)
        .field("rotationalDamp", &FlyingAIPathfinding::rotationalDamp)
        .field("detectionDistance", &FlyingAIPathfinding::detectionDistance)
        .field("rayCastOffset", &FlyingAIPathfinding::rayCastOffset)
        .field("distanceFromPlayer", &FlyingAIPathfinding::distanceFromPlayer)
        .field("fireDelay", &FlyingAIPathfinding::fireDelay)
        .field("isEnemyIntilize", &FlyingAIPathfinding::isEnemyIntilize)
        .field("player", &FlyingAIPathfinding::player)
        .field("isFiringStart", &FlyingAIPathfinding::isFiringStart)
        .field("isObstacleAround", &FlyingAIPathfinding::isObstacleAround)
        .field("rightObstacle", &FlyingAIPathfinding::rightObstacle);
    r.handler("OnSpawned", &FlyingAIPathfinding::OnSpawned);
}

// The scenes name their forms as they like; the handler knows which object is which form.
FlyingAIPathfinding::PlayerForm FlyingAIPathfinding::formOf(const eng::GameObject* playerTarget) {
    const Handler* h = Handler::Instance.get();
    if (!h || !playerTarget) return PlayerForm::Other;
    if (within(playerTarget, h->DolphinRobot)) return PlayerForm::Dolphin;
    if (within(playerTarget, h->PlayerRobot)) return PlayerForm::RobotOnFoot;
    if (within(playerTarget, h->BikeRobot)) return PlayerForm::Bike;
    return PlayerForm::Other;
}

void FlyingAIPathfinding::start() {
    isFiringStart = false;
    target = eng::Ref<eng::GameObject>(handlerTarget());
    player = target;
}

// Back from its pool: a new chase, no shots pending from the last life.
void FlyingAIPathfinding::OnSpawned() {
    stopFiring();
    isObstacleAround = false;
    rightObstacle = false;
    target = eng::Ref<eng::GameObject>(handlerTarget());
    player = target;
}

void FlyingAIPathfinding::stopFiring() {
    isFiringStart = false;
    if (fire_) stopRoutine(fire_);
    fire_ = {};
}

eng::Routine FlyingAIPathfinding::FireLoop() {
    while (true) {
        if (auto* gun = getComponentInChildren<eng::ProjectileLauncher>()) gun->fire();
        co_await eng::wait(fireDelay);
    }
}

void FlyingAIPathfinding::fixedUpdate() {
    const float t = eng::Time::deltaTime();
    eng::GameObject* playerTarget = handlerTarget();
    const PlayerForm form = formOf(playerTarget);
    if (form == PlayerForm::Dolphin) return;
    if (!enemySpawner) player = eng::Ref<eng::GameObject>(eng::GameObject::findWithTag("Player"));
    if (!player) return;

    if (enemySpawner) {
        if (!isEnemyIntilize) {
            PathFinding(t);
            Move(t);
        }
        return;
    }

    if (playerTarget) {
        const glm::vec3 at = playerTarget->transform().position();
        if (glm::distance(at, transform().position()) > distanceFromPlayer) {
            PathFinding(t);
            Move(t);
            stopFiring();
        } else {
            transform().lookAt(at + glm::vec3(0.0f, form == PlayerForm::RobotOnFoot ? kAimAboveRobot : 0.0f, 0.0f));
            if (!isFiringStart) {
                isFiringStart = true;
                fire_ = startRoutine(FireLoop());
            }
        }
    }
    holdHeight(form, t);
}

void FlyingAIPathfinding::holdHeight(PlayerForm form, float t) {
    const float base = player->transform().position().y;
    float goal = base;
    float fraction = eng::math::clamp01(rotationalDamp * t * kLevelFlightRate);
    if (form == PlayerForm::RobotOnFoot) {
        goal = base + kAboveRobot;
        fraction = eng::math::clamp01(rotationalDamp * t);
    } else if (form == PlayerForm::Bike) {
        goal = base + kAboveBike;
        fraction = eng::math::clamp01(rotationalDamp * t);
    }
    glm::vec3 p = transform().position();
    p.y = eng::math::lerp(p.y, goal, fraction);
    transform().setPosition(p);
}

void FlyingAIPathfinding::Move(float t) {
    if (!isObstacleAround) transform().translate(transform().forward() * (movementSpeed * t), true);
}

void FlyingAIPathfinding::PathFinding(float t) {
    isObstacleAround = false;
    // What is beside or ahead keeps the enemy from turning; what is below only lifts it. A
    // pursuer holds the player's height, so over a drone that skims the streets or the water
    // the floor is always within reach of its down ray: were the floor to hold its heading
    // too, it would fly on the way it faced when it appeared and never come to the player.
    glm::vec3 avoid(0.0f), lift(0.0f);
    eng::Transform& me = transform();
    const glm::vec3 pos = me.position();
    const glm::vec3 right = me.right(), up = me.up(), forward = me.forward();
    const float side = detectionDistance / 4.0f;
    const int all = eng::Physics::AllLayers;
    if (eng::Physics::raycast(pos - right * rayCastOffset, -right, &hit, side, all)) {
        avoid += right;
        rightObstacle = false;
    }
    if (eng::Physics::raycast(pos + right * rayCastOffset, right, &hit, side, all)) {
        rightObstacle = true;
        avoid -= right;
    }
    if (eng::Physics::raycast(pos - up * rayCastOffset, -up, &hit, side, all)) lift += up;
    if (eng::Physics::raycast(pos + forward * rayCastOffset, forward, &hit, detectionDistance, all)) {
        isObstacleAround = true;
        // Sidestep away from the side that last had something in the way.
        avoid += rightObstacle ? -right : right;
    }
    if (glm::dot(avoid, avoid) < 1e-10f) {
        const eng::GameObject* aim = target.get();
        if (!isObstacleAround && aim) {
            const glm::vec3 to = aim->transform().position() - pos;
            if (glm::dot(to, to) > 1e-10f)
                me.setRotation(eng::math::slerp(me.rotation(), eng::math::lookRotation(to), rotationalDamp * t));
        }
    }
    const glm::vec3 step = avoid + lift;
    if (glm::dot(step, step) >= 1e-10f) me.setPosition(eng::math::lerp(pos, pos + 2.0f * step, eng::math::clamp01(5.0f * t)));
}

void FlyingAIPathfinding::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("AirItem")) return;
    const glm::vec3 p = transform().position();
    const float n = static_cast<float>(eng::Random::range(1, 5));
    const float fraction = eng::math::clamp01(rotationalDamp * eng::Time::deltaTime());
    transform().setPosition(eng::math::lerp(p, glm::vec3(p.x + n, p.y, p.z), fraction));
}

} // namespace game
