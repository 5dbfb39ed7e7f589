/*
 * Puts a fresh SaveData in place, runs the load, then sets a GameManager flag so that later calls
 * return at once.
 */
#include "game/core/SceneStartup.h"

#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"

#include <memory>

namespace game {

void RunSceneStartupStep() {
    GameManager& gm = GameManager::Instance();
    if (gm.Initialized) return;
    SaveData::Instance = std::make_shared<SaveData>();
    Cobalt_SaveLoad::LoadProgress();
    gm.Initialized = true;
}

} // namespace game
