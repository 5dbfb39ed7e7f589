#pragma once
// A sequence of instruction panels: each scene trigger reports its step number; the next
// panel shows 3 s after the expected step is reached, and the last step completes the task.
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class GameTutorial : public eng::Behaviour {
    RS_COMPONENT(GameTutorial, eng::Behaviour)
public:
    static void reflect(eng::Reflector<GameTutorial>& r);

    std::vector<eng::Ref<eng::GameObject>> Instruction;
    eng::Ref<eng::GameObject> MsgPanel;
    bool nextMsg = false;
    int x = 0;

    void start() override;
    void ShowInstruction(int count);

private:
    eng::Routine NextInstruction(int count);
};

} // namespace game
