#pragma once
// The weapon system's own damage receiver: hit points for props and targets that have no
// health of the game's (barrels, crates, practice dummies). It takes "ApplyDamage" with an
// integer amount; at zero it raises onDeath once, shows its death effect and, when asked,
// removes its object. Damage after death and amounts below 1 change nothing: a negative
// "damage" must not heal.
#include "engine/core/Document.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace eng {

class WeaponHealth : public Behaviour {
    RS_COMPONENT(WeaponHealth, Behaviour)
public:
    static void reflect(Reflector<WeaponHealth>& r);

    int maxHitPoints = 100;
    bool destroyOnDeath = true;
    Prefab deathEffect;
    EventList onDeath;

    int hitPoints() const { return hitPoints_; }
    bool isDead() const { return dead_; }
    // Who dealt the last damage that counted, if anyone said.
    GameObject* lastAttacker() const { return lastAttacker_.get(); }

    void applyDamage(int amount, GameObject* attacker = nullptr);
    void ApplyDamage(int amount) { applyDamage(amount); }
    // Back to full hit points and alive (a pooled target put out again).
    void Revive();

    void awake() override;

private:
    int hitPoints_ = 0;
    bool dead_ = false;
    Ref<GameObject> lastAttacker_;
};

} // namespace eng
