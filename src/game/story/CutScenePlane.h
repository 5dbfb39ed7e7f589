#pragma once
// The plane of the skydive: the jump button comes up as the plane enters the drop area and
// the player jumps by it, or at the latest when the plane leaves the area; after the landing
// the robot transforms into the spaceship under a night sky and the space part begins.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/SkyColours.h"

namespace eng {
class Collider;
}

namespace game {

class CutScenePlane : public eng::Behaviour {
    RS_COMPONENT(CutScenePlane, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CutScenePlane>& r);

    eng::Ref<eng::GameObject> Player, Plane, PlayerCam, JumpBtn, JoyStick, SkydiveMode, SpaceMode, Spaceship, TransformAnim, EnvExit;
    SkyColours NightSky;
    eng::Ref<eng::AudioSource> transformSfx;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void Jump();
    void GameStart();

private:
    eng::Routine becomeSpaceship();
};

} // namespace game
