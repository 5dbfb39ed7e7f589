#pragma once
// The player's progress: the record written to "SavedGame.json" (see Cobalt_SaveLoad).
//
// Fields are declared in the order they appear in the save file; that order is part of the
// hashed text, so never reorder, rename or insert fields in the middle.
//
// The hashed record that Cobalt_SaveLoad::SaveObjectCreator builds must share the live
// player list, environment list and daily-reward record rather than copy them. Those three
// fields are therefore shared_ptr: copying a SaveData shares them, and an empty pointer is
// the "none" of a new record (written as JSON null). `Players` starts as an empty list.
#include "game/core/Enums.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct PlayerStats {
    std::string Name;
    bool Lock = true; // a new entry is a locked robot
    int SelectedColor = 0;
    std::vector<bool> Colors; // one per palette colour
};

struct EnviormentCard {
    EnviormantType enviormantType = EnviormantType::City;
    bool Unlocked = false;
};

struct EnviormantData {
    ModeType refrenceMode = ModeType::CareerMode;
    std::vector<EnviormentCard> enviormentCards;
};

struct Cobalt_DailyRewardSaveableAttributes {
    std::string name;
    bool isClaimed = false;
};

struct Cobalt_DailyRewardsSaveableData {
    // Text of the earliest date and time, so that a new record makes the first reward
    // available at once. Claim times are written as local "YYYY-MM-DD HH:MM:SS".
    static constexpr const char* MinClaimTime = "0001-01-01 00:00:00";

    std::vector<Cobalt_DailyRewardSaveableAttributes> rewards;
    std::string lastRewardClaimTime = MinClaimTime;
};

using PlayerList = std::vector<PlayerStats>;
using EnviormantList = std::vector<EnviormantData>;

class SaveData {
public:
    // The one live record. Empty until the first scene's start-up step creates and loads it;
    // replacing it (progress reset, failed hash check) makes every later reader see the new one.
    static inline std::shared_ptr<SaveData> Instance;

    int Level = 1;
    int SpaceshipModeLevel = 1;
    int WarModeLevel = 1;
    int CarModeLevel = 1;
    int DroneModeLevel = 1;
    int DolphinModeLevel = 1;
    int CrocodileModeLevel = 1;
    int BikeModeLevel = 1;
    int SharkModeLevel = 1;
    int MissionModeLevel = 1;
    int Coins = 0;
    int SpinCounts = 1;
    int ScndPlayerVideoCount = 0;
    int MapsVideoCount1 = 0;
    int MapsVideoCount2 = 0;
    int MapsVideoCount3 = 0;
    std::shared_ptr<PlayerList> Players = std::make_shared<PlayerList>();
    std::optional<std::string> hashOfSaveData;
    bool warModeComplete = false;
    bool carModeComplete = false;
    bool droneModeComplete = false;
    bool dolphinModeComplete = false;
    bool crocodileModeComplete = false;
    bool bikeModeComplete = false;
    bool sharkModeComplete = false;
    bool spaceModeComplete = false;
    bool IsFirstEnviormentLoading = false;
    std::shared_ptr<EnviormantList> EnviormantDataList;
    std::shared_ptr<Cobalt_DailyRewardsSaveableData> dailyRewardsData;

    // A new record with the defaults of a first launch.
    SaveData() = default;

    // The full constructor: every field, in declaration order.
    SaveData(int Level, int SpaceshipModeLevel, int WarModeLevel, int CarModeLevel,
             int DroneModeLevel, int DolphinModeLevel, int CrocodileModeLevel, int BikeModeLevel,
             int SharkModeLevel, int MissionModeLevel, int Coins, int SpinCounts,
             int ScndPlayerVideoCount, int MapsVideoCount1, int MapsVideoCount2,
             int MapsVideoCount3, std::shared_ptr<PlayerList> Players,
             std::optional<std::string> hashOfSaveData, bool warModeComplete,
             bool carModeComplete, bool droneModeComplete, bool dolphinModeComplete,
             bool crocodileModeComplete, bool bikeModeComplete, bool sharkModeComplete,
             bool spaceModeComplete, bool IsFirstEnviormentLoading,
             std::shared_ptr<EnviormantList> EnviormantDataList,
             std::shared_ptr<Cobalt_DailyRewardsSaveableData> dailyRewardsData);

    // The pretty-printed JSON object of the record: one member per field, in field order, one
    // per line; enums as numbers; empty pointers and a missing hash as null. Both the file and
    // the hashed text come from here, so they can never drift apart.
    std::string toJsonText() const;

    // Fills fields by member name; members missing from `object` keep their current values,
    // unknown members are ignored. A member of the wrong type (or a value outside the range of
    // its field) fails the whole fill: the record is left unchanged, false is returned and
    // `error` names the member.
    bool fillFromJson(const nlohmann::ordered_json& object, std::string& error);
};

} // namespace game
