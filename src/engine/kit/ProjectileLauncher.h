#pragma once
// A gun of the weapon system: fires projectiles from a named pool at its muzzle, at most
// fireRate shots per second, while it has ammunition. The pool is made from `projectile` the
// first time it is needed if no one made it before, so a scene only names the prefab. Every
// shot carries the launcher's owner (the owner field, else the object tagged ownerTag, else
// the launcher's own object), so the rules know who fired it and the shot never hits them.
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace eng {

class Projectile;

class ProjectileLauncher : public Behaviour {
    RS_COMPONENT(ProjectileLauncher, Behaviour)
public:
    static void reflect(Reflector<ProjectileLauncher>& r);

    std::string poolName;
    Prefab projectile;
    int preload = 0;
    // Where shots leave and which way (+z); empty means the launcher's own object.
    Ref<GameObject> muzzle;
    float fireRate = 4.0f; // shots per second; 0 or less: no limit
    int ammunition = -1;   // below 0: endless
    float muzzleSpeed = 40.0f;
    Ref<GameObject> owner;
    std::string ownerTag;
    float spread = 0.0f; // half-angle of the cone shots scatter in, degrees
    bool autoFire = false;
    // Once the last round is gone the launcher's object is removed this many seconds later.
    bool removeWhenEmpty = false;
    float removeDelay = 0.0f;
    EventList onFire;

    // One shot if the rate and the ammunition allow it; the shot, or null.
    Projectile* fire();
    void Fire() { fire(); }
    // Every gun on a craft's list tries one shot (each by its own rate and ammunition).
    static void fireAll(const std::vector<Ref<ProjectileLauncher>>& guns);
    bool canFire() const;
    GameObject* shooter() const;

    void onEnable() override;
    void update() override;

private:
    bool ensurePool();
    double nextShotAt_ = 0.0;
    bool removing_ = false;
};

} // namespace eng
