#pragma once
// Keeps the saved player list in step with the robots configured in the selection scene.
#include <vector>

#include "game/menus/PlayerAttributes.h"

namespace game {

class PlayerDataHandler {
public:
    // Makes the saved list hold exactly one entry per robot, in the robots' order (a player's
    // robot number indexes it): entries of robots the scene does not have are dropped and
    // robots without an entry get one with their scene lock, each with a warning naming it; a
    // fresh save simply gets the scene's list. Saves the progress, then copies each saved lock
    // onto its robot. Needs a live progress record.
    static std::vector<PlayerAttributes>& CheckSaveDataPlayers(std::vector<PlayerAttributes>& Players);
};

} // namespace game
