#pragma once
// The look and sound of the landing shock wave: on the same landing latch as RadialDamage,
// it plays the blast effect and the landing clip once per landing.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene3d/ParticleBurst.h"
#include "game/player/TPCharacter.h"

namespace game {

class NovaEffect : public eng::Behaviour {
    RS_COMPONENT(NovaEffect, eng::Behaviour)
public:
    static void reflect(eng::Reflector<NovaEffect>& r);

    eng::Ref<TPCharacter> character;
    eng::Ref<eng::AudioSource> source;
    std::string Clip;
    eng::Ref<eng::ParticleBurst> NovaBlast;
    bool canBlast = false;

    void start() override;
    void update() override;
};

} // namespace game
