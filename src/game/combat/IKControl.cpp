/*
 * Feeds both hand goals in each inverse-kinematics pass from the aiming state and the configured
 * targets. The animator is looked up once and shared by start and the pass.
 */
#include "game/combat/IKControl.h"

#include "game/combat/aimNshoot.h"

namespace game {

RS_REGISTER_COMPONENT(IKControl)

void IKControl::IK::reflect(eng::RecordReflector<IK>& r) {
    r.field("PositionWeight", &IK::PositionWeight).field("RotationWeight", &IK::RotationWeight).field("Target", &IK::Target);
}

void IKControl::reflect(eng::Reflector<IKControl>& r) { r.field("LeftHandIK", &IKControl::LeftHandIK).field("RightHandIK", &IKControl::RightHandIK); }

void IKControl::start() { findAnimator(); }

void IKControl::findAnimator() {
    // Set even when no Animator is found, so the lookup is never repeated and one added later is
    // not picked up.
    if (searched_) return;
    searched_ = true;
    animator = eng::Ref<eng::Animator>(getComponent<eng::Animator>());
}

void IKControl::onAnimatorIK(int) {
    // Covers a pass that arrives before start has run.
    findAnimator();
    eng::Animator* a = animator.get();
    if (!a) return;
    const bool aiming = aimNshoot::Aiming();
    auto hand = [&](eng::AvatarIKGoal goal, const IK& ik) {
        eng::GameObject* target = ik.Target.get();
        // Each hand is decided separately: while aiming, a hand without a target gets weight 0 and
        // the other still follows its own.
        const bool on = aiming && target;
        a->setIKPositionWeight(goal, on ? ik.PositionWeight : 0.0f);
        a->setIKRotationWeight(goal, on ? ik.RotationWeight : 0.0f);
        if (!on) return;
        a->setIKPosition(goal, target->transform().position());
        a->setIKRotation(goal, target->transform().rotation());
    };
    hand(eng::AvatarIKGoal::LeftHand, LeftHandIK);
    hand(eng::AvatarIKGoal::RightHand, RightHandIK);
}

} // namespace game
