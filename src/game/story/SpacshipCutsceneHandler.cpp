/*
 * Keeps two separate marks: GameManager's session flag is cleared as the cutscene starts, while
 * the stored setting is written only in EndCutscene. Leaving early therefore uses up the session's
 * showing without earning the skip button.
 */
#include "game/story/SpacshipCutsceneHandler.h"

#include "engine/core/SceneManager.h"
#include "engine/services/SettingsStore.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(SpacshipCutsceneHandler)

void SpacshipCutsceneHandler::reflect(eng::Reflector<SpacshipCutsceneHandler>& r) {
    r.field("loadingScreen", &SpacshipCutsceneHandler::loadingScreen).field("SkipBtn", &SpacshipCutsceneHandler::SkipBtn);
    r.method("EndCutscene", &SpacshipCutsceneHandler::EndCutscene);
}

void SpacshipCutsceneHandler::start() {
    GameManager::Instance().isSpaceshipFirstSession = false;
    if (SkipBtn) SkipBtn->setActive(eng::SettingsStore::getInt("FirstTimeSpaceShipCutscene", 0) == 1);
}

void SpacshipCutsceneHandler::EndCutscene() {
    // Later runs write the same value again, which changes nothing.
    eng::SettingsStore::setInt("FirstTimeSpaceShipCutscene", 1);
    if (loadingScreen) loadingScreen->setActive(true);
    eng::SceneManager::loadSceneAsync("GamePlaySpaceship");
}

} // namespace game
