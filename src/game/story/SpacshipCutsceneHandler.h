#pragma once
// The first spaceship start's cutscene: played once per run of the app; its skip button is
// offered once the cutscene has been seen to its end in some run. Its end loads the spaceship
// scene.
#include "engine/core/GameObject.h"

namespace game {

class SpacshipCutsceneHandler : public eng::Behaviour {
    RS_COMPONENT(SpacshipCutsceneHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SpacshipCutsceneHandler>& r);

    eng::Ref<eng::GameObject> loadingScreen, SkipBtn;

    void start() override;
    void EndCutscene();
};

} // namespace game
