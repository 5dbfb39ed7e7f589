/*
 * Keeps one set of weapon callbacks in each world and fills the empty ones with logging defaults
 * before storing it, so weapons can call any member without testing it first. The setter without a
 * world forwards to the one that takes a world, and weaponRules() reads the current world's set.
 * The helpers in weapon answer what a weapon asks about a hit: whether a tag passes, whether an
 * object belongs to a hierarchy, and which object a ray struck.
 */
#include "engine/kit/WeaponRules.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {

// Without game rules a hit is only reported, so a scene built from kit parts alone still
// shows in its log that its weapons connect.
WeaponRules withDefaults(WeaponRules r) {
    if (!r.anyCollision)
        r.anyCollision = [](Projectile&, GameObject& t) { Log::info("Projectile collided with " + t.name()); };
    if (!r.directHit) r.directHit = [](Projectile&, GameObject& t) { Log::info("Projectile hit " + t.name()); };
    if (!r.explosionVictim)
        r.explosionVictim = [](Projectile&, GameObject& t) { Log::info("Explosion reached " + t.name()); };
    if (!r.hitScanHit)
        r.hitScanHit = [](HitScanWeapon&, GameObject& t, const RaycastHit&) { Log::info("Hit-scan hit " + t.name()); };
    if (!r.effectHit)
        r.effectHit = [](EffectProjectile&, GameObject& t) { Log::info("Effect projectile hit " + t.name()); };
    return r;
}

// A new slot already holds the defaults, so its rules can be called before any setWeaponRules().
struct RulesSlot {
    WeaponRules rules = withDefaults({});
};

} // namespace

void setWeaponRules(WeaponRules rules) { setWeaponRules(World::current(), std::move(rules)); }

void setWeaponRules(World& world, WeaponRules rules) { world.extension<RulesSlot>().rules = withDefaults(std::move(rules)); }

const WeaponRules& weaponRules() { return World::current().extension<RulesSlot>().rules; }

namespace weapon {

bool hasTag(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool passesTagFilter(const std::vector<std::string>& filter, const GameObject& object) {
    return filter.empty() || hasTag(filter, object.tag());
}

// Climbs from the object through its parents; a null root contains nothing.
bool isWithin(const GameObject& object, const GameObject* root) {
    if (!root) return false;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

GameObject* struckObject(const RaycastHit& hit) {
    if (Transform* t = hit.transform()) return &t->gameObject();
    return hit.gameObject();
}

} // namespace weapon
} // namespace eng
