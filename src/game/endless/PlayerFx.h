#pragma once
// The vehicle's effects in the endless run: the magnet glow while the magnet lasts, the boost
// flame and the nitro sound while the booster lasts, the landing shield, the change puff, the
// flying particles, and explosions where traffic is smashed.
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/scene3d/ParticleBurst.h"

namespace eng {
class AudioSource;
}

namespace game {

class PlayerFollowCamera;

class PlayerFx : public eng::Behaviour {
    RS_COMPONENT(PlayerFx, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlayerFx>& r);

    eng::Ref<eng::ParticleBurst> magnetActiveFx;
    eng::Ref<eng::ParticleBurst> boostActiveFx;
    eng::Ref<eng::ParticleBurst> shieldActiveFx;
    eng::Ref<eng::ParticleBurst> ChangePlayerActiveFx;
    eng::Ref<eng::GameObject> FlyingParticle;
    std::string Nitro = "nitro";
    eng::Ref<eng::AudioSource> source;        // on the vehicle's child 3
    eng::Prefab trafficHitExplosionEffect;  // spawned from the "Effects" pools
    eng::Ref<PlayerFollowCamera> playerCam;

    void SpawnExplosionEffect(const glm::vec3& position);

    void start() override;
    void update() override;

private:
    bool boosting_ = false;
};

} // namespace game
