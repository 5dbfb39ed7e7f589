#pragma once
// The level controller of a gameplay scene: sets up the chosen level and player, shows its
// objectives one after another, runs the count-down, decides after every objective or loss
// whether the level goes on, is won or is lost, and plays the result with its panels,
// counters, rewards, ads and analytics. Pause, resume, retry, next level and main menu are
// its button actions.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"
#include "game/core/LevelControllerLink.h"
#include "game/core/LevelData.h"

namespace game {

class Cobalt_GameController : public eng::Behaviour, public ILevelController {
    RS_COMPONENT(Cobalt_GameController, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Cobalt_GameController>& r);
    static eng::Ref<Cobalt_GameController> instance;

    Scenes PreviousScene = Scenes::MainMenu;
    std::vector<Player_Attributes> Players;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    int PlayableLevels = 6;
    std::vector<Level_Data> Levels;
    std::vector<GameOver> States;
    float GameWinDelay = 1.0f;
    float GameLooseDelay = 1.0f;
    eng::Ref<eng::GameObject> PlayerMain;
    eng::Ref<eng::GameObject> AudioSource_Parent;
    eng::Ref<eng::GameObject> FX_AudioSource;
    int currentLevel = 1;
    int currentPlayer = 0;
    int StartLevel = 1;
    int FinishCount = 0;
    int ObjectivesLeft = 0;
    bool isTimerEnabled = false;
    bool TimerPaused = false;
    float LevelTime = 0.0f;
    int minutes = 0;
    int seconds = 0;
    std::string time;
    // Results.
    bool iscompleted = false;
    bool rewardedInterShown = false;
    eng::Ref<eng::GameObject> CountdownForRewardedInterAd;
    eng::Ref<eng::Text> CountdownText;
    int reward = 0;
    float TimePerct = 0.0f;

    void onEnable() override;
    void start() override;

    // The decision after every objective and every loss.
    void OnLevelCheck(int reasonIndex);
    void SwitchPlayer(int PlayerIndex, bool isActive) override;
    void ActivatePlayer(int PlayerIndex);
    void DeactivatePlayer(int PlayerIndex, bool isActive);
    void SwitchControls();
    void ActivateFinishPoint();
    void SetPlayerPosition(eng::GameObject* Player, eng::GameObject* Position);
    void GameTimer();
    void ShowInstruction();
    void SetGameOverReason(int reasonIndex);
    void InitializeAudio(eng::GameObject* parent, const std::string& name);
    void DisableAudio();

    // Results, rewards and navigation.
    void UpdateLevel();
    void GiveRewards();
    void CalculateRewardAmount(int index);
    void RewardOnRewardedInterAd();
    void ContinueRegular();
    void DelayedCompleteMethod();
    void RewardedInterAction();
    void StartCountdownPanel();
    void SkipDoubleReward();
    void CloseSuccessPanel();
    void PauseGame();
    void ResumeGame();
    void ResumeObjective();
    void RetryLevel();
    void NextLevel();
    void MainMenu();

    eng::Routine OnLevelStatus();
    eng::Routine CompleteMethod();
    eng::Routine countdownStart();

    // ILevelController
    void OnLevelCheck() override { OnLevelCheck(0); }
    void SetTimerPaused(bool paused) override { TimerPaused = paused; }

private:
    const Level_Data* level() const;
    void InitializeLevel();
    void SpawnPlayers();
    void ActivateLevel();
    // The current level's objectives are open and its clock set.
    void openLevel(const Level_Data& lvl);
    void showControls(Player_Attributes& p, bool shown);
    void creditRingCoins();
    void playEffect(const std::string& clip);
    eng::RoutineHandle countdownRoutine_;
    bool lostOnTime_ = false; // the clock ended the level, not a death
    bool failureShown_ = false; // the failure sequence has started
};

} // namespace game
