#pragma once
// Lets buttons and triggers in a scene reach the session operations by name.
#include "engine/core/GameObject.h"

namespace game {

class CobaltDemo : public eng::Behaviour {
    RS_COMPONENT(CobaltDemo, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CobaltDemo>& r);

    void TaskComplete();
    void GameLoose(int index);
    void PauseTimer();
    void ResumeTimer();
    void SwitchPlayer(int index);
};

} // namespace game
