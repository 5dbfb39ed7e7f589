/*
 * Turns damage messages into a falling health fraction and carries out the death when it reaches
 * zero. The damage entry points all lead to hit, which lowers the fraction and calls Dead; Dead
 * reports the loss, pays the reward, leaves the explosion and puts the enemy away. isDead links
 * the two ends of a life: it blocks further damage and a second death until OnSpawned clears it.
 */
#include "game/enemies/EnemyHealthManager.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/kit/ObjectPool.h"
#include "game/core/GameManager.h"
#include "game/enemies/DroneEnemySpawner.h"
#include "game/enemies/EnemyDeath.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(EnemyHealthManager)

void EnemyHealthManager::reflect(eng::Reflector<EnemyHealthManager>& r) {
    r.field("HeathBar", &EnemyHealthManager::HeathBar)
        .field("MaxHealth", &EnemyHealthManager::MaxHealth)
        .field("CurrentHealth", &EnemyHealthManager::CurrentHealth)
        .field("Item", &EnemyHealthManager::Item)
        .field("ExplosionParticles", &EnemyHealthManager::ExplosionParticles)
        .field("isDead", &EnemyHealthManager::isDead);
    r.method("Dead", &EnemyHealthManager::Dead);
    r.handler("TakeDamage", &EnemyHealthManager::TakeDamage)
        .handler("ApplyDamage", static_cast<void (EnemyHealthManager::*)(DamagePack)>(&EnemyHealthManager::ApplyDamage))
        .handler("ApplyDamage", static_cast<void (EnemyHealthManager::*)(float)>(&EnemyHealthManager::ApplyDamage))
        .handler("OnSpawned", &EnemyHealthManager::OnSpawned);
}

void EnemyHealthManager::awake() {
    // Copies the bar's starting fill, so an enemy set up with a half-full bar begins with half its
    // health.
    if (eng::Image* bar = HeathBar.get()) fill_ = bar->fillAmount;
}

void EnemyHealthManager::start() {
    CurrentHealth = MaxHealth;
    item();
}

// Looked up when first needed: an enemy can fall (or come back from its pool) before its first
// frame.
eng::MinimapItem* EnemyHealthManager::item() {
    if (!Item) Item = eng::Ref<eng::MinimapItem>(getComponentInChildren<eng::MinimapItem>(true));
    return Item.get();
}

float EnemyHealthManager::fill() const {
    // The bar has priority over fill_, so a change made to the bar elsewhere counts as a change of
    // health.
    if (const eng::Image* bar = HeathBar.get()) return bar->fillAmount;
    return fill_;
}

void EnemyHealthManager::TakeDamage(DamagePack pack) { hit(static_cast<float>(pack.Damage)); }
void EnemyHealthManager::ApplyDamage(DamagePack pack) { hit(static_cast<float>(pack.Damage)); }
void EnemyHealthManager::ApplyDamage(float amount) { hit(amount); }

void EnemyHealthManager::hit(float amount) {
    eng::Log::info("Received Damage");
    if (isDead) return;
    // Guards the division below; written as a negated test, it also turns away a NaN.
    if (!(MaxHealth > 0.0f)) {
        eng::Log::error(gameObject().path() + ": EnemyHealthManager.MaxHealth must be above 0");
        return;
    }
    // Damage is scaled to the fraction: with MaxHealth 100, a hit of 25 takes the fill from 1 to
    // 0.75, and the fourth such hit brings death. CurrentHealth is not lowered here.
    fill_ = fill() - amount / MaxHealth;
    if (eng::Image* bar = HeathBar.get()) bar->fillAmount = fill_;
    if (fill_ <= 0.0f) Dead();
}

void EnemyHealthManager::Dead() {
    if (isDead) return;
    // Set before anything else, so that a repeated call cannot report the same loss or pay the
    // reward twice.
    isDead = true;
    // The spawner that sent this enemy hears of its loss, so its wave comes again when the last
    // one falls; an enemy placed with the scene reports to the handler's water spawner.
    if (DroneEnemySpawner* own = enemy::spawnerOf(gameObject())) {
        own->CheckSpawning();
    } else if (Handler* handler = Handler::Instance.get()) {
        if (eng::GameObject* water = handler->WaterEnemySpawner.get())
            if (auto* spawner = water->getComponent<DroneEnemySpawner>()) spawner->CheckSpawning();
    }
    if (GameManager::Instance().CurrentMode == ModeType::WarMode)
        if (Handler* handler = Handler::Instance.get()) handler->Reward();
    // The explosion takes its pose from this transform, so it is made while the enemy is still in
    // place.
    enemy::explode(ExplosionParticles, transform());
    if (eng::MinimapItem* shown = item()) shown->Hide();
    // This comes last because the report above may place a whole new wave at once: an enemy
    // already back in its pool could be spawned again there, and the rest of this method would
    // then hide the newcomer.
    eng::ObjectPool::despawn(&gameObject());
}

void EnemyHealthManager::OnSpawned() {
    // Without this reset a reused enemy would ignore every hit, since hit and Dead both return
    // early on isDead.
    isDead = false;
    fill_ = 1.0f;
    CurrentHealth = MaxHealth;
    if (eng::Image* bar = HeathBar.get()) bar->fillAmount = 1.0f;
    if (eng::MinimapItem* shown = item()) shown->Show();
}

} // namespace game
