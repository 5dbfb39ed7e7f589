#pragma once
// The water cutscene, on the player: the enemy explodes, the robot transforms, and a few
// seconds later the tutorial loads behind the loading screen.
#include "engine/core/GameObject.h"

namespace game {

class CutSceneWater : public eng::Behaviour {
    RS_COMPONENT(CutSceneWater, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CutSceneWater>& r);

    eng::Ref<eng::GameObject> TransformAnimation, Enemy, BlastParticle, Loading, Conversationtext;
    float delay = 3.0f, BlastDelay = 2.0f;

    void start() override;
    void EnemyBlast();
    void ConvertPlayer();
    void LoadingDelay();
};

} // namespace game
