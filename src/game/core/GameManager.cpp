/*
 * Holds the app-wide state and passes gameplay events to whichever level controller is found at
 * the time of the call. The objective count and the status change before the controller's check is
 * called, and they stay changed when there is no controller.
 */
#include "game/core/GameManager.h"

#include "engine/core/Log.h"
#include "game/core/LevelControllerLink.h"

namespace game {

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

void GameManager::ResetForTests() { Instance() = GameManager(); }

void GameManager::TaskComplete() {
    if (Objectives >= 1) --Objectives;
    if (ILevelController* controller = findLevelController()) controller->OnLevelCheck();
}

void GameManager::GameLoose(int /*reasonIndex*/) {
    // The status is empty until a loss, and an empty optional never equals the text, so the first
    // call passes.
    if (GameStatus == LooseStatus) {
        eng::Log::warning("Game loose being called multiple times !");
        return;
    }
    GameStatus = LooseStatus;
    if (ILevelController* controller = findLevelController()) controller->OnLevelCheck();
}

void GameManager::SwitchPlayer(int index, bool active) {
    if (ILevelController* controller = findLevelController()) controller->SwitchPlayer(index, active);
}

void GameManager::PauseTimer() {
    if (ILevelController* controller = findLevelController()) controller->SetTimerPaused(true);
}

void GameManager::ResumeTimer() {
    if (ILevelController* controller = findLevelController()) controller->SetTimerPaused(false);
}

void GameManager::UpdateInventory() {}

} // namespace game
