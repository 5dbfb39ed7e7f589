#pragma once
// A traffic vehicle that can be blown up: a bullet, a power attack or a damage message turns
// it into a burning wreck for 2 seconds and, in war mode, pays the kill reward. The traffic
// system reuses the vehicle afterwards, so it comes back whole when activated again.
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/scene3d/MeshRenderer.h"

namespace game {

class TrafficCars : public eng::Behaviour {
    RS_COMPONENT(TrafficCars, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TrafficCars>& r);

    std::vector<eng::Prefab> expliosionParticles;
    eng::Prefab DestroyCar;
    std::string robotblast = "explosion";
    eng::Ref<eng::GameObject> destroyercar;
    bool isDead = false;

    void ApplyDamage();
    void DestroyCarfalse();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    void showRenderers(bool on);
    std::vector<eng::Ref<eng::MeshRenderer>> renderers_; // found once: the traffic reuses the car
};

} // namespace game
