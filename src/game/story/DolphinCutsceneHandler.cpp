/*
 * Decides where the story cutscene leads. EndCutscene gathers the mode, the robot and the stored
 * tutorial result and hands them to nextScene, which works from its arguments alone; an empty name
 * stops the load.
 */
#include "game/story/DolphinCutsceneHandler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/SettingsStore.h"
#include "game/core/GameManager.h"
#include "game/story/TutorialControllers.h"

namespace game {

RS_REGISTER_COMPONENT(DolphinCutsceneHandler)

void DolphinCutsceneHandler::reflect(eng::Reflector<DolphinCutsceneHandler>& r) {
    r.field("loadingScreen", &DolphinCutsceneHandler::loadingScreen).field("SkipBtn", &DolphinCutsceneHandler::SkipBtn);
    r.method("EndCutscene", &DolphinCutsceneHandler::EndCutscene);
}

namespace {
bool tutorialDone() { return eng::SettingsStore::getInt("Tutorial", 0) == 1; }
} // namespace

void DolphinCutsceneHandler::start() {
    // Cleared as the cutscene starts, so one that is left before its end counts as well.
    GameManager::Instance().isCareerFirstSession = false;
    if (SkipBtn) SkipBtn->setActive(tutorialDone());
}

// The water modes go straight to their scenes, tutorial or not. The other listed modes depend on
// it: WarMode with player 1 gives "GamePlayShark" once the tutorial is finished and
// "GamePlayTutorial" before.
std::string DolphinCutsceneHandler::nextScene(ModeType mode, int player, bool tutorialFinished) {
    switch (mode) {
    case ModeType::DolphinMode:
    case ModeType::CrocodileMode: return "GamePlayDolphin";
    case ModeType::JetSkeeMode: return "GamePlayJetSki";
    case ModeType::SubmarineMode: return "GamePlaySubmrine";
    case ModeType::Shark: return "GamePlayShark";
    case ModeType::WarMode:
    case ModeType::CarMode:
    case ModeType::BikeMode:
    case ModeType::DroneMode:
    case ModeType::FlyMode:
    case ModeType::Endless:
        // The robot's own scene is the tutorial's hand-over too.
        return tutorialFinished ? TutorialControllers::gameplaySceneFor(player) : "GamePlayTutorial";
    default: return {};
    }
}

void DolphinCutsceneHandler::EndCutscene() {
    if (loadingScreen) loadingScreen->setActive(true);
    const GameManager& gm = GameManager::Instance();
    const std::string scene = nextScene(gm.TransformMode, gm.CurrentPlayer, tutorialDone());
    // Empty comes from a mode the switch does not list, or from a player number outside 0 to 3
    // once the tutorial is finished.
    if (scene.empty()) {
        eng::Log::warning("Story cutscene: no scene follows mode " + std::to_string(static_cast<int>(gm.TransformMode)));
        return;
    }
    eng::SceneManager::loadSceneAsync(scene);
}

} // namespace game
