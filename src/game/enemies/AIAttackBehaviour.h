#pragma once
// Runs on the attack states of an enemy robot's animator: while the state plays, the hit box
// of that attack is open and armed with the attack's damage and the player's layers; leaving
// the state closes and disarms it. The attack is worked out on the first entry (which entry of
// the robot's attack list names this state, and which hit box has that attack's limb) and kept.
//
// The brain it serves is the first enemy robot found in the scene, not necessarily the one whose
// animator runs the state: with several robots in a level, their attacks all drive that one
// robot's hit boxes. The blows only report themselves (the brain's GiveDamage writes a line), so
// this decides which robot's box opens and whose name is written, nothing more. It is bound when
// the state first runs, once the level's robots all exist.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

namespace game {

class BaseBehaviour;
class AIHitBoxDamage;

class AIAttackBehaviour : public eng::StateMachineBehaviour {
public:
    int EnemyLayerMask = 0;
    int EnemyLayer = 10;
    float DamageAmount = 20.0f;
    int HitBoxNumber = 0;
    int animationIndex = 0;
    eng::Ref<BaseBehaviour> Controller;
    eng::Ref<AIHitBoxDamage> Damage; // empty until the first entry

    void onStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& info) override;
    void onStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& info) override;

private:
    bool bind();
    bool resolve(const eng::AnimatorStateInfo& info);
};

} // namespace game
