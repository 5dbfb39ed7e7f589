/*
 * Builds the set of callbacks by which weapon hits become damage, and installs it in a world.
 * Except for effect hits, which send a plain integer, the callbacks pass on a DamagePack made from
 * the projectile or weapon; the player's health is reached separately through Handler::Instance.
 * They capture nothing, so the set can be built and installed again at will.
 */
#include "game/combat/WeaponDamageRules.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kit/EffectProjectile.h"
#include "engine/kit/HitScanWeapon.h"
#include "engine/kit/Projectile.h"
#include "engine/services/SettingsStore.h"
#include "game/combat/DamageMessages.h"
#include "game/player/Handler.h"

namespace game {
namespace {

DamagePack packOf(const eng::Projectile& p) { return DamagePack{p.damage, p.owner}; }

void hurtPlayer(const DamagePack& pack) {
    if (Handler* h = Handler::Instance.get()) h->TakeDamage(pack);
}

// "ApplyDamage" then "TakeDamage"; the second is skipped if the first took the target away.
void sendPackHit(eng::GameObject& target, const DamagePack& pack) {
    eng::Ref<eng::GameObject> alive(&target);
    target.sendMessage(damage::ApplyDamage, eng::Payload(pack));
    if (alive) target.sendMessage(damage::TakeDamage, eng::Payload(pack));
}

// A missing setting reads as 0, so anyCollision leaves the player unhurt until 1 is stored.
bool tutorialFinished() { return eng::SettingsStore::getInt("Tutorial", 0) == 1; }

// An explosion reaches the player's health only from a weapon that spares enemies, that is
// an enemy's weapon.
bool firedByEnemy(const eng::Projectile& p) {
    // Only the first tag counts, and part of it is enough: a list starting with "EnemyRobot"
    // passes, while "Player" followed by "Enemy" does not.
    return !p.ignoreTags.empty() && p.ignoreTags.front().find("Enemy") != std::string::npos;
}

// The value is never read; its initialisation is what registers the installer, hence maybe_unused.
[[maybe_unused]] const bool registered = eng::World::registerInitializer([](eng::World& w) { installWeaponDamageRules(w); });

} // namespace

eng::WeaponRules weaponDamageRules() {
    eng::WeaponRules r;
    r.anyCollision = [](eng::Projectile& p, eng::GameObject& target) {
        const DamagePack pack = packOf(p);
        if (target.compareTag("Player") && tutorialFinished()) hurtPlayer(pack);
        if (target.compareTag("Enemy")) {
            eng::Log::debug("Enemy");
            target.sendMessage(damage::ApplyDamage, eng::Payload(pack));
        }
    };
    r.directHit = [](eng::Projectile& p, eng::GameObject& target) {
        const DamagePack pack = packOf(p);
        // The tag is read before the messages go out, because a handler may destroy the target and
        // leave the reference unusable.
        const bool player = target.compareTag("Player");
        sendPackHit(target, pack);
        if (player) hurtPlayer(pack);
    };
    r.explosionVictim = [](eng::Projectile& p, eng::GameObject& victim) {
        const DamagePack pack = packOf(p);
        const bool player = victim.compareTag("Player");
        eng::Log::debug("Damage");
        sendPackHit(victim, pack);
        if (player && firedByEnemy(p)) hurtPlayer(pack);
    };
    r.hitScanHit = [](eng::HitScanWeapon& weapon, eng::GameObject& target, const eng::RaycastHit&) {
        target.sendMessage(damage::ApplyDamage, eng::Payload(DamagePack{weapon.damage, eng::Ref<eng::GameObject>(weapon.shooter())}));
    };
    r.effectHit = [](eng::EffectProjectile&, eng::GameObject& target) {
        if (target.compareTag("TrafficCar") || target.compareTag("Enemy"))
            target.sendMessage(damage::ApplyDamage, eng::Payload(EffectProjectileDamage));
    };
    return r;
}

void installWeaponDamageRules(eng::World& world) { eng::setWeaponRules(world, weaponDamageRules()); }

} // namespace game
