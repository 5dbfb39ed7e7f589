/*
 * Holds the health of a pooled enemy ship through repeated lives. The damage messages all end in
 * hit(), which either flashes the ship or calls Dead(). Dead() shows the explosion, informs the
 * spawner and the player's handler, and returns the object to its pool. Since the object is
 * reused, awake() records its starting values and OnSpawned() puts them back for the next life.
 */
#include "game/enemies/SpaceShipHeath.h"

#include "engine/kit/MinimapItem.h"
#include "engine/kit/ObjectPool.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyDeath.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(SpaceShipHeath)

namespace {
constexpr double kFlashSeconds = 0.12;
}

void SpaceShipHeath::reflect(eng::Reflector<SpaceShipHeath>& r) {
    r.field("ExplosionParticle", &SpaceShipHeath::ExplosionParticle)
        .field("MaxHealth", &SpaceShipHeath::MaxHealth)
        .field("Currenthalth", &SpaceShipHeath::Currenthalth)
        .field("isDead", &SpaceShipHeath::isDead)
        .field("HitFlash", &SpaceShipHeath::HitFlash);
    r.method("Dead", &SpaceShipHeath::Dead);
    // Two handlers share one name, so a sender may pass a plain number or a DamagePack. The casts
    // tell the compiler which overload is meant.
    r.handler("ApplyDamage", static_cast<void (SpaceShipHeath::*)(float)>(&SpaceShipHeath::ApplyDamage))
        .handler("ApplyDamage", static_cast<void (SpaceShipHeath::*)(DamagePack)>(&SpaceShipHeath::ApplyDamage))
        .handler("RecieveDamage", &SpaceShipHeath::RecieveDamage)
        .handler("OnSpawned", &SpaceShipHeath::OnSpawned);
}

void SpaceShipHeath::awake() {
    // Recorded before any damage or contact can alter them; OnSpawned restores from these two
    // values, and Currenthalth, not MaxHealth, is the source.
    sceneHealth_ = Currenthalth;
    if (auto* body = getComponent<eng::Rigidbody>()) sceneKinematic_ = body->isKinematic();
    if (eng::GameObject* flash = HitFlash.get()) flash->setActive(false);
}

void SpaceShipHeath::ApplyDamage(float amount) { hit(amount); }
void SpaceShipHeath::ApplyDamage(DamagePack pack) { hit(static_cast<float>(pack.Damage)); }
void SpaceShipHeath::RecieveDamage(float amount) { hit(amount); }

void SpaceShipHeath::hit(float amount) {
    if (isDead) return;
    Currenthalth -= amount;
    if (Currenthalth <= 0.0f) {
        Dead();
        return;
    }
    if (HitFlash && gameObject().activeInHierarchy()) {
        // A new hit restarts the flash. For hits at 0 and 0.1 seconds it ends at 0.22; the first
        // routine, left running, would switch it off at 0.12.
        if (flash_) stopRoutine(flash_);
        flash_ = startRoutine(Flash());
    }
}

eng::Routine SpaceShipHeath::Flash() {
    HitFlash->setActive(true);
    co_await eng::wait(kFlashSeconds);
    // Looked up again because the flash object may have been destroyed during the wait.
    if (eng::GameObject* flash = HitFlash.get()) flash->setActive(false);
}

void SpaceShipHeath::Dead() {
    if (isDead) return;
    // Set before anything else, so that damage arriving during the explosion or the spawner calls
    // can't count the same ship twice.
    isDead = true;
    enemy::explodeAny(ExplosionParticle, transform());
    if (Handler* handler = Handler::Instance.get()) {
        // Both calls go to the same object, one for each kind of spawner it may carry.
        enemy::callOn(handler->DroneEnemySpawner.get(), "DroneEnemySpawner", "CheckSpawning");
        enemy::callOn(handler->DroneEnemySpawner.get(), "SpaceShipEnemySpawner", "SpawnEnemy");
        handler->Reward();
    }
    if (auto* item = getComponentInChildren<eng::MinimapItem>(true)) item->Hide();
    // A ship killed in the middle of a flash could otherwise come back from the pool with the
    // flash still showing.
    if (eng::GameObject* flash = HitFlash.get()) flash->setActive(false);
    eng::ObjectPool::despawn(&gameObject());
}

void SpaceShipHeath::OnSpawned() {
    isDead = false;
    Currenthalth = sceneHealth_;
    // Undoes holdStill(), which may have frozen the body in the previous life.
    if (auto* body = getComponent<eng::Rigidbody>()) body->setIsKinematic(sceneKinematic_);
    if (auto* item = getComponentInChildren<eng::MinimapItem>(true)) item->Show();
}

// Any contact, trigger or solid, makes the body kinematic, so forces and collisions no longer move
// it. It stays so until OnSpawned.
void SpaceShipHeath::holdStill() {
    if (auto* body = getComponent<eng::Rigidbody>()) body->setIsKinematic(true);
}
void SpaceShipHeath::onTriggerEnter(eng::Collider&) { holdStill(); }
void SpaceShipHeath::onCollisionEnter(const eng::Collision&) { holdStill(); }

} // namespace game
