/*
 * Registers five methods under their names and forwards each to the GameManager singleton, keeping
 * no state of its own.
 */
#include "game/core/CobaltDemo.h"

#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(CobaltDemo)

void CobaltDemo::reflect(eng::Reflector<CobaltDemo>& r) {
    r.method("TaskComplete", &CobaltDemo::TaskComplete)
        .method("GameLoose", &CobaltDemo::GameLoose)
        .method("PauseTimer", &CobaltDemo::PauseTimer)
        .method("ResumeTimer", &CobaltDemo::ResumeTimer)
        .method("SwitchPlayer", &CobaltDemo::SwitchPlayer);
}

void CobaltDemo::TaskComplete() { GameManager::Instance().TaskComplete(); }
void CobaltDemo::GameLoose(int index) { GameManager::Instance().GameLoose(index); }
void CobaltDemo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void CobaltDemo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }
// The second argument is fixed to true, so a caller by name chooses only the index.
void CobaltDemo::SwitchPlayer(int index) { GameManager::Instance().SwitchPlayer(index, true); }

} // namespace game
