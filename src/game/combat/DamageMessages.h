#pragma once
// The damage messages everything in the game sends to what it hits, by name, and the hits
// the game's own senders deliver. Receivers handle whichever of the names they know; a
// receiver that knows several takes the damage once for each.
//   "TakeDamage"    a damage pack
//   "RecieveDamage" an amount (the name is spelled so everywhere)
//   "ApplyDamage"   a damage pack, or an integer amount from the effect projectile
//   "Damage"        an amount; nothing sends it
#include "game/combat/DamagePack.h"

namespace eng {
class GameObject;
}

namespace game::damage {

inline constexpr const char* TakeDamage = "TakeDamage";
inline constexpr const char* RecieveDamage = "RecieveDamage";
inline constexpr const char* ApplyDamage = "ApplyDamage";
inline constexpr const char* Damage = "Damage";

// The damage of one melee blow of the robot (kick, punch or special attack).
inline constexpr int MeleeDamage = 200;

// A blow of the robot's hit volume: "TakeDamage" (pack), "RecieveDamage" (amount) and
// "ApplyDamage" (pack), each of MeleeDamage and without an owner.
void sendMeleeHit(eng::GameObject& target);
// The power-attack volume: "TakeDamage" (pack) and "RecieveDamage" (amount), no "ApplyDamage".
void sendPowerHit(eng::GameObject& target);
// A bullet of the robot's gun: "RecieveDamage" with the amount, then "TakeDamage" with the
// amount truncated toward zero.
void sendBulletHit(eng::GameObject& target, float amount);

} // namespace game::damage
