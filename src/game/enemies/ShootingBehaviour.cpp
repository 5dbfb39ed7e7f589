/*
 * Fires one bullet per call of InstantiateBullet. The call picks an aim point from the robot's
 * field of view, turns the muzzle to it with some error, spawns a bullet at the muzzle and pushes
 * it forward. It then checks the target again and, if that is lost, returns the robot to the chase
 * state and clears what the field of view held.
 */
#include "game/enemies/ShootingBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BulletPool.h"
#include "game/enemies/BulletAttribute.h"

namespace game {

RS_REGISTER_COMPONENT(ShootingBehaviour)

void ShootingBehaviour::reflect(eng::Reflector<ShootingBehaviour>& r) {
    r.field("LookObject", &ShootingBehaviour::LookObject)
        .field("Bullet", &ShootingBehaviour::Bullet)
        .field("BulletForce", &ShootingBehaviour::BulletForce)
        .field("accuracy", &ShootingBehaviour::accuracy)
        .field("AccuracyRange", &ShootingBehaviour::AccuracyRange)
        .field("Source", &ShootingBehaviour::Source)
        .field("shootclip", &ShootingBehaviour::shootclip)
        .field("Clip", &ShootingBehaviour::Clip)
        .field("Offset", &ShootingBehaviour::Offset);
    r.method("InstantiateBullet", &ShootingBehaviour::InstantiateBullet);
}

glm::vec3 ShootingBehaviour::FindTargetPositionUsingAccuracy(const glm::vec3& target) const {
    // With accuracy 0.5 and AccuracyRange 10 the error is 5, so a target at x 2, y 1 is aimed at
    // somewhere within x 2 to 7 and y 1 to 6. World z stays exact.
    const float error = (1.0f - accuracy) * AccuracyRange;
    const float x = eng::Random::range(target.x, target.x + error);
    const float y = eng::Random::range(target.y, target.y + error);
    return {x, y, target.z};
}

void ShootingBehaviour::InstantiateBullet() {
    eng::GameObject* muzzle = LookObject.get();
    if (!muzzle) {
        eng::Log::error(gameObject().path() + ": ShootingBehaviour has no LookObject to fire from");
        return;
    }
    FieldOfView* view = View.get();
    eng::GameObject* target = view ? view->Target.get() : nullptr;
    eng::GameObject* aimPoint = view ? view->LookAt.get() : nullptr;
    bool aimed = false;
    glm::vec3 aim{0.0f};
    // The explicit aim point wins, then the centre of the target's collider, then the target's
    // position. With none of them the muzzle keeps its rotation and the shot is still fired.
    if (aimPoint) {
        aim = aimPoint->transform().position();
        aimed = true;
    } else if (target) {
        const eng::Collider* c = target->getComponent<eng::Collider>();
        aim = c ? c->bounds().center : target->transform().position();
        aimed = true;
    }
    // This must come before the spawn: both the bullet's rotation and the direction of its impulse
    // are read from the muzzle.
    if (aimed) muzzle->transform().lookAt(FindTargetPositionUsingAccuracy(aim));

    if (Bullet) {
        eng::Transform& m = muzzle->transform();
        eng::GameObject* shot = vbullet::spawn(Bullet, m.position(), m.rotation());
        eng::AudioSource* source = Source.get();
        if (source && !shootclip.empty()) source->playOneShot(shootclip);
        if (shot) {
            // Offset is added in world axes and does not turn with the muzzle. It also changes the
            // strength of the push, since the sum is not normalized.
            if (auto* rb = shot->getComponent<eng::Rigidbody>())
                rb->addForce(BulletForce * (m.forward() + Offset), eng::ForceMode::Impulse);
            // Set on every shot, because a bullet from the pool may still carry the mask of an
            // earlier shooter.
            if (auto* bullet = shot->getComponent<BulletAttribute>()) bullet->targetLayerMask = EnemyLayerMask;
        }
        if (source && !Clip.empty()) source->playOneShot(Clip);
    } else {
        eng::Log::error(gameObject().path() + ": ShootingBehaviour has no Bullet to fire");
    }

    // A target that is gone, or whose form was put away, is given up: back to the chase with
    // open eyes.
    target = view ? view->Target.get() : nullptr;
    eng::Transform* parent = target ? target->transform().parent() : nullptr;
    // A target without a parent is given up only when it no longer exists. The activity checks
    // apply to targets under a parent, where either the form itself or its parent may have been
    // switched off.
    if (!target || (parent && (!target->activeSelf() || !parent->gameObject().activeInHierarchy()))) {
        UpdateState(State::Chase);
        if (view) {
            view->setEnabled(true);
            view->Target.reset();
            view->LookAt.reset();
        }
    }
}

} // namespace game
