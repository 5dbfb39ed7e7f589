#pragma once
// The record a hit carries: how many hit points it removes and, for weapons of the weapon
// system, who fired it. Passed by value in damage messages and to the player's TakeDamage.
#include "engine/core/Object.h"
#include "engine/core/Payload.h"

namespace eng {
class GameObject;
}

namespace game {

struct DamagePack {
    int Damage = 0;
    // Empty for every sender of the game's own; no receiver reads it.
    eng::Ref<eng::GameObject> Owner;
};

} // namespace game

// An integer amount sent to a receiver that only takes a pack arrives as the pack's damage
// (the effect projectile sends a plain 1000).
template <>
struct eng::PayloadFromInt<game::DamagePack> {
    static game::DamagePack make(int amount) { return game::DamagePack{amount, {}}; }
};

// A pack sent to a receiver that only counts whole hit points (the weapon system's own) removes
// its damage there too.
template <>
struct eng::PayloadToInt<game::DamagePack> {
    static int amount(const game::DamagePack& pack) { return pack.Damage; }
};
