#pragma once
// A war level of one of the shipped gameplay scenes, as the level selection leaves the session
// before loading it: the game's layers and tags, war mode, the robot and the level.
#include "engine/core/Project.h"
#include "game/core/GameManager.h"

namespace game::test {

struct RobotScene {
    const char* scene;
    int player; // the robot whose scene it is
};

inline void startWarLevel(const RobotScene& s, int level) {
    if (!eng::Project::loaded()) eng::Project::load();
    GameManager::ResetForTests();
    GameManager& gm = GameManager::Instance();
    gm.CurrentMode = ModeType::WarMode;
    gm.TransformMode = ModeType::WarMode;
    gm.CurrentPlayer = s.player;
    gm.CurrentLevel = level;
}

} // namespace game::test
