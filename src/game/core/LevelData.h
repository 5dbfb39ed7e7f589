/*
 * Defines value records with in-class defaults and, beside each one, a static reflect() that ties
 * a name string to every member through a member pointer. Level_Data holds the smaller records by
 * value or in vectors, which is why they are defined before it. Scene objects and UI parts are
 * held as eng::Ref, while clips, sprites and messages are plain text. The records carry no logic
 * beyond the binding, so the code that uses them has to apply their rules.
 */
#pragma once
// The level table of a gameplay scene: one record per level with where the player starts,
// what is placed, the objectives in order, the optional count-down and the reward bands.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"

namespace game {

struct PlayerSpawn {
    eng::Ref<eng::GameObject> SpawnPoint; // its position and rotation
    // The string is separate from the identifier: renaming the member alone keeps the registered
    // name, while editing the string changes it. A new member needs its own field() call, or the
    // reflector never hears of it.
    static void reflect(eng::RecordReflector<PlayerSpawn>& r) { r.field("SpawnPoint", &PlayerSpawn::SpawnPoint); }
};

struct ItemSpawner {
    eng::Ref<eng::GameObject> Item;
    eng::Ref<eng::GameObject> SpawnPoint;
    static void reflect(eng::RecordReflector<ItemSpawner>& r) {
        r.field("Item", &ItemSpawner::Item).field("SpawnPoint", &ItemSpawner::SpawnPoint);
    }
};

struct Objectives_Info {
    eng::Ref<eng::GameObject> FinishPoint;
    std::string Instruction;
    static void reflect(eng::RecordReflector<Objectives_Info>& r) {
        r.field("FinishPoint", &Objectives_Info::FinishPoint).field("Instruction", &Objectives_Info::Instruction);
    }
};

struct Reward_Info {
    // An entry left untouched means zero Coins.
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
    static void reflect(eng::RecordReflector<Reward_Info>& r) {
        r.field("RewardType", &Reward_Info::RewardType).field("RewardAmount", &Reward_Info::RewardAmount);
    }
};

// A band of remaining-time percentages, both ends included.
struct Reward_Data {
    // Since both ends count, neighbouring bands overlap if they share one: 0-50 and 50-100 both
    // contain 50, while 0-50 and 51-100 divide the whole numbers without overlap. The default band
    // covers only zero.
    int MinTime = 0;
    int MaxTime = 0;
    std::vector<Reward_Info> RewardInfo;
    static void reflect(eng::RecordReflector<Reward_Data>& r) {
        r.field("MinTime", &Reward_Data::MinTime).field("MaxTime", &Reward_Data::MaxTime).field("RewardInfo", &Reward_Data::RewardInfo);
    }
};

struct Level_Data {
    eng::Ref<eng::GameObject> LevelObject;
    PlayerSpawn PrimaryPlayer;
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;
    // This flag and GiveReward are stored apart from the data they go with: filling in Minutes,
    // Seconds or RewardLevels leaves both false.
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    static void reflect(eng::RecordReflector<Level_Data>& r) {
        r.field("LevelObject", &Level_Data::LevelObject)
            .field("PrimaryPlayer", &Level_Data::PrimaryPlayer)
            .field("Items", &Level_Data::Items)
            .field("Objectives", &Level_Data::Objectives)
            .field("isTimeBased", &Level_Data::isTimeBased)
            .field("Minutes", &Level_Data::Minutes)
            .field("Seconds", &Level_Data::Seconds)
            .field("GiveReward", &Level_Data::GiveReward)
            .field("RewardLevels", &Level_Data::RewardLevels);
    }
};

// One selectable player object and its control panel: a UI group (shown by opacity) or an
// object (shown by activation).
struct Player_Attributes {
    eng::Ref<eng::GameObject> PlayerObject;
    // The two flags are independent and both start false. Whoever fills the record has to keep
    // each one in step with the reference that follows it.
    bool isCanvasGroup = false;
    eng::Ref<eng::CanvasGroup> _PlayerControlsGroup;
    bool isGameObject = false;
    eng::Ref<eng::GameObject> _PlayerControlsObject;
    static void reflect(eng::RecordReflector<Player_Attributes>& r) {
        r.field("PlayerObject", &Player_Attributes::PlayerObject)
            .field("isCanvasGroup", &Player_Attributes::isCanvasGroup)
            .field("_PlayerControlsGroup", &Player_Attributes::_PlayerControlsGroup)
            .field("isGameObject", &Player_Attributes::isGameObject)
            .field("_PlayerControlsObject", &Player_Attributes::_PlayerControlsObject);
    }
};

struct Game_Dialogues {
    // One declaration, but each name needs its own field() call below. Timer is an object and
    // Timer_txt a text component, registered as two separate fields.
    eng::Ref<eng::GameObject> LevelComplete, FinalComplete, LevelFailed, PauseMenu, LoadingScreen, Timer;
    eng::Ref<eng::Text> Timer_txt;
    eng::Ref<eng::Text> GameOverReason_txt; // optional: the failure panel's line saying why
    static void reflect(eng::RecordReflector<Game_Dialogues>& r) {
        r.field("LevelComplete", &Game_Dialogues::LevelComplete)
            .field("FinalComplete", &Game_Dialogues::FinalComplete)
            .field("LevelFailed", &Game_Dialogues::LevelFailed)
            .field("PauseMenu", &Game_Dialogues::PauseMenu)
            .field("LoadingScreen", &Game_Dialogues::LoadingScreen)
            .field("Timer", &Game_Dialogues::Timer)
            .field("Timer_txt", &Game_Dialogues::Timer_txt)
            .field("GameOverReason_txt", &Game_Dialogues::GameOverReason_txt);
    }
};

// The two clips are kept as text while the loops and CountDown are object references, so the
// compiler cannot tell a misspelt clip name from a good one.
struct SFX_Objects {
    std::vector<eng::Ref<eng::GameObject>> BGMusicLoops;
    std::string LevelCompleteSFX; // clip names
    std::string LevelFailedSFX;
    eng::Ref<eng::GameObject> CountDown;
    static void reflect(eng::RecordReflector<SFX_Objects>& r) {
        r.field("BGMusicLoops", &SFX_Objects::BGMusicLoops)
            .field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX)
            .field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX)
            .field("CountDown", &SFX_Objects::CountDown);
    }
};

struct GameOver {
    std::string Icon; // a sprite name
    std::string Reason;
    static void reflect(eng::RecordReflector<GameOver>& r) { r.field("Icon", &GameOver::Icon).field("Reason", &GameOver::Reason); }
};

} // namespace game
