#pragma once
// The tutorial's pause: the training ground is no level (no score, no retry, no result), but a
// player in the middle of it needs to stop the game and to leave it. Pausing freezes the game
// and its sound like a level's pause; MENU leaves for the main menu without finishing the
// tutorial, so the next career start offers it again.
#include "engine/core/GameObject.h"

namespace game {

class TutorialPause : public eng::Behaviour {
    RS_COMPONENT(TutorialPause, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TutorialPause>& r);

    eng::Ref<eng::GameObject> Loading; // shown while the main menu loads

    void PauseGame();
    void ResumeGame();
    void MainMenu();
};

} // namespace game
