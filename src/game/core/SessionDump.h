#pragma once
// The session state as JSON, for the runner's dump and the inspector: every GameManager
// field, the live SaveData record and the save file as it is on disk.
#include <nlohmann/json.hpp>

namespace game {

nlohmann::ordered_json sessionStateJson();

} // namespace game
