#pragma once
// The state of the running app that outlives a scene: the menu choices, the level being
// played and a few per-run flags. Memory only; every launch starts from these initial values.
#include "game/core/Enums.h"

#include <optional>
#include <string>

namespace game {

class GameManager {
public:
    // The one instance, created with the initial values on first use.
    static GameManager& Instance();
    // Puts the instance back to its initial values, as at a fresh launch (tests).
    static void ResetForTests();

    int _videosCount1 = 0;
    int _videosCount2 = 0;
    int _videosCount3 = 0;
    GameState currentGameState = GameState::PLAYING;
    bool PetrolFilling = false;
    bool Crash = false;
    bool Initialized = false;
    bool levelselectionPanel = false;
    int CurrentLevel = 1;
    int CurrentPlayer = 0;
    int CurrentEnvironment = 1;
    ModeType CurrentMode = ModeType::CareerMode;
    ModeType TransformMode = ModeType::WarMode;
    bool OnLevelComplete = false;
    std::optional<std::string> GameStatus; // none while a level runs; "Loose" once it is lost
    int Objectives = 0;
    int SessionStatus = 0;
    bool SessionAd = false;
    bool Sound = true;
    bool isCareerFirstSession = true;
    bool isSpaceshipFirstSession = true;

    // One objective done (never below 0), then the level controller's check.
    void TaskComplete();
    // The level is lost, once: a repeated call only warns. `reasonIndex` is not used.
    void GameLoose(int reasonIndex);
    void SwitchPlayer(int index, bool active);
    void PauseTimer();
    void ResumeTimer();
    void UpdateInventory();

    static constexpr const char* LooseStatus = "Loose";
};

} // namespace game
