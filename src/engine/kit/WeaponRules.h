#pragma once
// What a weapon does to what it hits is the game's business, not the weapon system's. The
// weapons (projectiles, hit-scan weapons, effect projectiles) report their hits through this
// hook; the game sets it once per world and sends whatever messages its receivers expect.
// A member left empty falls back to a default that only writes a log line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class Projectile;
class HitScanWeapon;
class EffectProjectile;
class World;
struct RaycastHit;

struct WeaponRules {
    // Every collision of a projectile, whatever it hit, before the projectile decides whether
    // the hit counts (so it runs for explosive and filtered-out hits too).
    std::function<void(Projectile& projectile, GameObject& target)> anyCollision;
    // A non-explosive projectile that handles hits struck an object that passes its tag filter
    // and whose tag differs from the projectile's own.
    std::function<void(Projectile& projectile, GameObject& target)> directHit;
    // An explosion found this object within its damage radius; it passes the tag filter and is
    // not the projectile's owner. Called once per object, even with several colliders.
    std::function<void(Projectile& projectile, GameObject& victim)> explosionVictim;
    // A hit-scan weapon's ray struck this object.
    std::function<void(HitScanWeapon& weapon, GameObject& target, const RaycastHit& hit)> hitScanHit;
    // An effect projectile's sweep touched this object for the first time in its flight.
    std::function<void(EffectProjectile& projectile, GameObject& target)> effectHit;
};

// The rules of the current world; set replaces them (empty members get the logging default).
void setWeaponRules(WeaponRules rules);
void setWeaponRules(World& world, WeaponRules rules);
const WeaponRules& weaponRules();

namespace weapon {

// An empty filter lets everything through; otherwise the object's tag must be listed.
bool passesTagFilter(const std::vector<std::string>& filter, const GameObject& object);
bool hasTag(const std::vector<std::string>& tags, std::string_view tag);
// True when `object` is `root` or lies below it.
bool isWithin(const GameObject& object, const GameObject* root);
// The object a cast struck: the rigid body's object when the collider belongs to one.
GameObject* struckObject(const RaycastHit& hit);

} // namespace weapon
} // namespace eng
