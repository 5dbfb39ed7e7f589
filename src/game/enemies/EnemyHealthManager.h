#pragma once
// The health of the drones, flying pursuers and water creatures: the fill of the bar over the
// enemy is its health (1 full, 0 dead), so the bar never disagrees with the enemy. A death pays
// the war-mode kill reward, tells the spawner that lost an enemy, leaves an explosion behind and
// puts the enemy away (back into its pool, or destroyed when no pool made it).
//
// A pooled enemy hears "OnSpawned" when it comes back and starts again at full health.
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/kit/MinimapItem.h"
#include "engine/ui/Image.h"
#include "game/combat/DamagePack.h"

namespace game {

class EnemyHealthManager : public eng::Behaviour {
    RS_COMPONENT(EnemyHealthManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnemyHealthManager>& r);

    eng::Ref<eng::Image> HeathBar; // its fill amount is the health
    float MaxHealth = 100.0f;
    float CurrentHealth = 0.0f; // MaxHealth from the first frame on; the bar keeps the rest
    eng::Ref<eng::MinimapItem> Item;
    eng::Prefab ExplosionParticles;
    bool isDead = false;

    void TakeDamage(DamagePack pack);
    void ApplyDamage(DamagePack pack);
    void ApplyDamage(float amount);
    void Dead();
    void OnSpawned();

    // The health left, 0..1 (the bar's fill, or the enemy's own count without a bar).
    float fill() const;

    void awake() override;
    void start() override;

private:
    void hit(float amount);
    eng::MinimapItem* item();
    float fill_ = 1.0f;
};

} // namespace game
