#pragma once
// A weapon of the weapon system that hits at once: a ray from its muzzle along +z, up to
// `range`, on the layers of `mask`, ignoring triggers and its owner. The first object struck
// goes to the world's weapon rules. A tracer (a thin streak from the muzzle to where the ray
// ended) and an impact effect show the shot.
#include <string>

#include "engine/core/Document.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace eng {

class HitScanWeapon : public Behaviour {
    RS_COMPONENT(HitScanWeapon, Behaviour)
public:
    static void reflect(Reflector<HitScanWeapon>& r);

    Ref<GameObject> muzzle; // empty: the weapon's own object
    float range = 100.0f;
    int mask = Physics::DefaultRaycastLayers;
    int damage = 10;
    float fireRate = 8.0f; // shots per second; 0 or less: no limit
    int ammunition = -1;   // below 0: endless
    Ref<GameObject> owner; // empty: the weapon's own object
    // Stretched along its +z from the muzzle to the end of the ray, removed after tracerTime.
    Prefab tracerEffect;
    float tracerTime = 0.06f;
    Prefab impactEffect;
    bool autoFire = false;
    EventList onFire;

    // One shot if the rate and the ammunition allow it. True when it fired; `hitOut`, when
    // given, receives what was struck (collider null for a miss).
    bool fire(RaycastHit* hitOut = nullptr);
    void Fire() { fire(); }
    bool canFire() const;
    GameObject* shooter() const;

    void update() override;

private:
    double nextShotAt_ = 0.0;
};

} // namespace eng
