#include "game/menus/PlayerDataHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

namespace game {

std::vector<PlayerAttributes>& PlayerDataHandler::CheckSaveDataPlayers(std::vector<PlayerAttributes>& Players) {
    SaveData& save = *SaveData::Instance;
    if (!save.Players) save.Players = std::make_shared<PlayerList>();
    PlayerList& saved = *save.Players;
    if (saved.empty()) {
        for (const PlayerAttributes& p : Players) saved.push_back(PlayerStats{p.Name, p.Locked, 0, {}});
    } else {
        // Rebuilt in the robots' order: an entry moves to its robot's place, so that robot i
        // reads entry i even when a robot was added in the middle or an entry is missing.
        PlayerList rebuilt;
        std::vector<bool> used(saved.size(), false);
        for (const PlayerAttributes& p : Players) {
            auto it = std::find_if(saved.begin(), saved.end(), [&](const PlayerStats& s) { return !used[&s - saved.data()] && s.Name == p.Name; });
            if (it != saved.end()) {
                used[static_cast<size_t>(it - saved.begin())] = true;
                rebuilt.push_back(*it);
            } else {
                eng::Log::warning("SavedGame.json: Players has no entry for the robot \"" + p.Name + "\"; it is added with the scene's lock");
                rebuilt.push_back(PlayerStats{p.Name, p.Locked, 0, {}});
            }
        }
        for (size_t i = 0; i < saved.size(); ++i)
            if (!used[i]) eng::Log::warning("SavedGame.json: Players names the robot \"" + saved[i].Name + "\", which this game does not have; the entry is dropped");
        saved = std::move(rebuilt);
    }
    Cobalt_SaveLoad::SaveProgress();
    for (size_t i = 0; i < Players.size() && i < saved.size(); ++i)
        if (Players[i].Name == saved[i].Name) Players[i].Locked = saved[i].Lock;
    return Players;
}

} // namespace game
