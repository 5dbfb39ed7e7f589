/*
 * Turns a scene value into its load name. The spelling of each string matters, and the switch has
 * no default, so an unknown value drops to the final return.
 */
#include "game/core/Enums.h"

namespace game {

const char* toString(Scenes scene) {
    switch (scene) {
    case Scenes::SplashScreen: return "SplashScreen";
    case Scenes::MainMenu: return "MainMenu";
    case Scenes::LevelSelection: return "LevelSelection";
    case Scenes::PlayerSelection: return "PlayerSelection";
    case Scenes::GamePlayDolphin: return "GamePlayDolphin";
    case Scenes::GamePlayJetSki: return "GamePlayJetSki";
    case Scenes::GamePlayShark: return "GamePlayShark";
    case Scenes::GamePlaySubmrine: return "GamePlaySubmrine";
    }
    return "";
}

} // namespace game
