#pragma once
// The game's damage rules for the weapon system and the effect projectile: which damage
// messages the objects they hit receive, and when the player's health is hit directly. They
// are installed into every world as it is made; tests can install them again after replacing
// them.
//
//   projectile, any collision   "Enemy": logs "Enemy", then "ApplyDamage" (pack).
//                               "Player" once the tutorial is finished ("Tutorial" == 1):
//                               Handler::TakeDamage (pack).
//   projectile, direct hit      "ApplyDamage" (pack), "TakeDamage" (pack); and for "Player"
//                               Handler::TakeDamage (pack).
//   explosion victim            logs "Damage", then "ApplyDamage" (pack), "TakeDamage" (pack);
//                               and for "Player", when the first ignore tag contains "Enemy"
//                               (an enemy's weapon), Handler::TakeDamage (pack).
//   hit-scan hit                "ApplyDamage" (pack).
//   effect projectile hit       "TrafficCar" or "Enemy": "ApplyDamage" (integer 1000).
// The pack is the weapon's damage with the weapon's owner.
#include "engine/kit/WeaponRules.h"

namespace game {

inline constexpr int EffectProjectileDamage = 1000;

eng::WeaponRules weaponDamageRules();
void installWeaponDamageRules(eng::World& world);

} // namespace game
