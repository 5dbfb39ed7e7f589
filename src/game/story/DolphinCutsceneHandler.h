#pragma once
// The story cutscene before a career: a player who has finished the tutorial may skip it; at
// its end the next scene follows from the chosen mode and robot, through the tutorial while
// it has not been finished.
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/Enums.h"

namespace game {

class DolphinCutsceneHandler : public eng::Behaviour {
    RS_COMPONENT(DolphinCutsceneHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<DolphinCutsceneHandler>& r);

    eng::Ref<eng::GameObject> loadingScreen, SkipBtn;

    void start() override;
    void EndCutscene();

    // The scene that follows the cutscene (empty: none, the loading screen stays).
    static std::string nextScene(ModeType mode, int player, bool tutorialDone);
};

} // namespace game
