#pragma once
// A pickup on the endless road: a coin, a bolt (every third one grants the booster), a magnet
// or the change-player token. Magnet-attractable pickups fly to the vehicle while the magnet
// lasts; a taken pickup may come back after a while at its place on its road patch.
#include <string>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace eng {
class AudioSource;
}

namespace game {

class PlayerControl;

enum class PickupsType : int { COIN = 0, BOLT = 1, MAGNET = 2, PlayerChange = 3 };

class Pickups : public eng::Behaviour {
    RS_COMPONENT(Pickups, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Pickups>& r);

    PickupsType pickupsType = PickupsType::COIN;
    float pickupValue = 1.0f;
    bool destroyUponUse = true;
    bool respawn = false;
    float respawnAfter = 5.0f;
    bool attractableWithMagnet = false;
    float attractableRadius = 5.0f;
    eng::Prefab pickupEffect;
    glm::vec3 effectSpawnOffset{0.0f};
    std::string clip = "coin";

    bool consumed = false;
    bool isMoving = false;

    void Respawn();

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    eng::Routine Attract();

private:
    void take();
    eng::Ref<eng::AudioSource> audio_;
    eng::Ref<PlayerControl> vehicle_;
    eng::Ref<eng::GameObject> startParent_;
    glm::vec3 startLocal_{0.0f};
};

} // namespace game
