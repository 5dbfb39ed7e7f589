/*
 * Entering an attack state finds the brain, matches the state's name to an attack and the attack's
 * Type to a hit box, then enables that box's collider and arms it. Exit reverses this through the
 * same HitBoxNumber, which works for both lists because the brain fills HitBox and
 * HitBoxDamageCache in step.
 */
#include "game/enemies/AIAttackBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/combat/AIHitBoxDamage.h"
#include "game/enemies/BaseBehaviour.h"

namespace game {

RS_REGISTER_STATE_BEHAVIOUR(AIAttackBehaviour, "AIAttackBehaviour")

bool AIAttackBehaviour::bind() {
    // The layers are copied only on this first binding, so later changes to the brain's values
    // don't reach the boxes.
    if (Controller) return true;
    BaseBehaviour* brain = eng::GameObject::findObjectOfType<BaseBehaviour>();
    if (!brain) return false;
    Controller = eng::Ref<BaseBehaviour>(brain);
    EnemyLayer = brain->EnemyLayer;
    EnemyLayerMask = brain->EnemyLayerMask;
    return true;
}

bool AIAttackBehaviour::resolve(const eng::AnimatorStateInfo& info) {
    BaseBehaviour& brain = *Controller;
    const auto& attacks = brain.BaseAttackAnimationOverrideController;
    // With both lists non-empty, index 0 is a valid fallback for the two searches below.
    if (attacks.empty() || brain.HitBoxDamageCache.empty()) {
        eng::Log::error(brain.gameObject().path() + ": attack state '" + info.name +
                        "' needs an attack in BaseAttackAnimationOverrideController and a hit box");
        return false;
    }
    // A state name that matches no attack uses the first one. With attacks Attack1 and Attack2,
    // state "Attack2" gives index 1.
    animationIndex = 0;
    for (size_t i = 0; i < attacks.size(); ++i)
        if (info.name == BaseBehaviour::stateName(attacks[i].ClipName)) {
            animationIndex = static_cast<int>(i);
            break;
        }
    const auto& attack = attacks[static_cast<size_t>(animationIndex)];
    // Likewise, the first box serves when none has the attack's Type; among several that do, the
    // earliest wins.
    HitBoxNumber = 0;
    for (size_t i = 0; i < brain.HitBoxDamageCache.size(); ++i)
        if (const AIHitBoxDamage* box = brain.HitBoxDamageCache[i].get(); box && box->Type == attack.Type) {
            HitBoxNumber = static_cast<int>(i);
            break;
        }
    AIHitBoxDamage* box = brain.HitBoxDamageCache[static_cast<size_t>(HitBoxNumber)].get();
    if (!box) return false;
    eng::Log::debug(box->gameObject().name());
    Damage = eng::Ref<AIHitBoxDamage>(box);
    DamageAmount = attack.Damage;
    return true;
}

void AIAttackBehaviour::onStateEnter(eng::Animator&, const eng::AnimatorStateInfo& info) {
    if (!bind()) return;
    BaseBehaviour& brain = *Controller;
    eng::Log::debug(brain.gameObject().name());
    // A failed resolve leaves Damage empty, so the next entry tries again.
    if (!Damage && !resolve(info)) return;
    const auto index = static_cast<size_t>(HitBoxNumber);
    if (index < brain.HitBox.size())
        if (eng::Collider* c = brain.HitBox[index].get()) c->setEnabled(true);
    if (AIHitBoxDamage* box = Damage.get()) {
        box->Attack = true;
        box->DamageAmount = DamageAmount;
        box->LayerNumber = EnemyLayer;
        box->layerMask = EnemyLayerMask;
    }
}

void AIAttackBehaviour::onStateExit(eng::Animator&, const eng::AnimatorStateInfo&) {
    BaseBehaviour* brain = Controller.get();
    if (!brain) return;
    const auto index = static_cast<size_t>(HitBoxNumber);
    if (index < brain->HitBox.size())
        if (eng::Collider* c = brain->HitBox[index].get()) c->setEnabled(false);
    // Only the flag is cleared; amount and layers stay until the next entry rewrites them.
    if (AIHitBoxDamage* box = Damage.get()) box->Attack = false;
}

} // namespace game
