/*
 * Leads the player through instruction panels one at a time. Starting shows the first; a trigger
 * with the matching step number closes it and sets the time scale to 1, then a routine waits and
 * opens the next panel or, after the last, reports an objective done.
 */
#include "game/core/GameTutorial.h"

#include "engine/core/Time.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(GameTutorial)

void GameTutorial::reflect(eng::Reflector<GameTutorial>& r) {
    r.field("Instruction", &GameTutorial::Instruction)
        .field("MsgPanel", &GameTutorial::MsgPanel)
        .field("nextMsg", &GameTutorial::nextMsg)
        .field("x", &GameTutorial::x)
        .method("ShowInstruction", &GameTutorial::ShowInstruction);
}

namespace {
void setActive(const eng::Ref<eng::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}
} // namespace

void GameTutorial::start() {
    setActive(MsgPanel, true);
    if (!Instruction.empty()) setActive(Instruction[0], true);
    nextMsg = true;
    x = 1;
}

void GameTutorial::ShowInstruction(int count) {
    // nextMsg stays false during the wait, so a repeated or early trigger is ignored.
    if (!nextMsg || x != count) return;
    // A step number outside the panel list would index past it; such a trigger is miswired.
    if (count < 1 || static_cast<size_t>(count) > Instruction.size()) return;
    x = count + 1;
    eng::Time::setTimeScale(1.0f);
    setActive(MsgPanel, false);
    setActive(Instruction[static_cast<size_t>(count - 1)], false);
    nextMsg = false;
    startRoutine(NextInstruction(count));
}

eng::Routine GameTutorial::NextInstruction(int count) {
    co_await eng::wait(3.0);
    // Steps count from 1 but panels from 0, so count is already the next index: with 3 panels,
    // step 2 opens index 2 and step 3 finishes.
    if (static_cast<size_t>(count) == Instruction.size()) {
        GameManager::Instance().TaskComplete();
    } else {
        setActive(MsgPanel, true);
        setActive(Instruction[static_cast<size_t>(count)], true);
        nextMsg = true;
    }
}

} // namespace game
