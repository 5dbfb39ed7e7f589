/*
 * Runs one level of a scene from set-up to result. onEnable copies the level and player numbers
 * from GameManager, and start places the player, opens the level and starts the one-second clock.
 * OnLevelCheck then reads the objective count and the status kept in GameManager: it moves on to
 * the next finish point, or starts OnLevelStatus, which shows the failure or leads, directly or
 * through a rewarded ad, to CompleteMethod. Both endings stop game time, so the methods that
 * resume, retry or go on to the next level set the time scale back to 1.
 */
#include "game/core/Cobalt_GameController.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/LogEvents.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/Helper.h"
#include "game/core/SaveData.h"
#include "game/core/SceneStartup.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(Cobalt_GameController)

eng::Ref<Cobalt_GameController> Cobalt_GameController::instance;

void Cobalt_GameController::reflect(eng::Reflector<Cobalt_GameController>& r) {
    using C = Cobalt_GameController;
    r.field("PreviousScene", &C::PreviousScene)
        .field("Players", &C::Players)
        .field("Game_Elements", &C::Game_Elements)
        .field("SFX_Elements", &C::SFX_Elements)
        .field("PlayableLevels", &C::PlayableLevels)
        .field("Levels", &C::Levels)
        .field("States", &C::States)
        .field("GameWinDelay", &C::GameWinDelay)
        .field("GameLooseDelay", &C::GameLooseDelay)
        .field("PlayerMain", &C::PlayerMain)
        .field("AudioSource_Parent", &C::AudioSource_Parent)
        .field("FX_AudioSource", &C::FX_AudioSource)
        .field("currentLevel", &C::currentLevel)
        .field("currentPlayer", &C::currentPlayer)
        .field("StartLevel", &C::StartLevel)
        .field("FinishCount", &C::FinishCount)
        .field("ObjectivesLeft", &C::ObjectivesLeft)
        .field("isTimerEnabled", &C::isTimerEnabled)
        .field("TimerPaused", &C::TimerPaused)
        .field("LevelTime", &C::LevelTime)
        .field("minutes", &C::minutes)
        .field("seconds", &C::seconds)
        .field("time", &C::time)
        .field("iscompleted", &C::iscompleted)
        .field("rewardedInterShown", &C::rewardedInterShown)
        .field("CountdownForRewardedInterAd", &C::CountdownForRewardedInterAd)
        .field("CountdownText", &C::CountdownText)
        .field("reward", &C::reward)
        .field("TimePerct", &C::TimePerct);
    // These names are also used inside this class: start repeats "GameTimer" and ContinueRegular
    // invokes "DelayedCompleteMethod" by string. Renaming a method means changing its string here
    // and at that call, which the compiler cannot check.
    r.method("OnLevelCheck", static_cast<void (C::*)(int)>(&C::OnLevelCheck))
        .method("SwitchPlayer", &C::SwitchPlayer)
        .method("ActivatePlayer", &C::ActivatePlayer)
        .method("DeactivatePlayer", &C::DeactivatePlayer)
        .method("SwitchControls", &C::SwitchControls)
        .method("ActivateFinishPoint", &C::ActivateFinishPoint)
        .method("GameTimer", &C::GameTimer)
        .method("ShowInstruction", &C::ShowInstruction)
        .method("SetGameOverReason", &C::SetGameOverReason)
        .method("DisableAudio", &C::DisableAudio)
        .method("UpdateLevel", &C::UpdateLevel)
        .method("GiveRewards", &C::GiveRewards)
        .method("CalculateRewardAmount", &C::CalculateRewardAmount)
        .method("RewardOnRewardedInterAd", &C::RewardOnRewardedInterAd)
        .method("ContinueRegular", &C::ContinueRegular)
        .method("DelayedCompleteMethod", &C::DelayedCompleteMethod)
        .method("RewardedInterAction", &C::RewardedInterAction)
        .method("StartCountdownPanel", &C::StartCountdownPanel)
        .method("SkipDoubleReward", &C::SkipDoubleReward)
        .method("CloseSuccessPanel", &C::CloseSuccessPanel)
        .method("PauseGame", &C::PauseGame)
        .method("ResumeGame", &C::ResumeGame)
        .method("ResumeObjective", &C::ResumeObjective)
        .method("RetryLevel", &C::RetryLevel)
        .method("NextLevel", &C::NextLevel)
        .method("MainMenu", &C::MainMenu);
}

namespace {

// Accepts an unset reference, so a scene may leave out panels, timers or sounds without each
// caller testing for them.
void setActive(const eng::Ref<eng::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// The start, failure and completion events all pass through this one test, so a mode reports
// either all three or none. The LeftLevel events are sent without it.
bool levelEventsReported(ModeType mode) { return mode == ModeType::WarMode || mode == ModeType::SpaceShipMode; }

} // namespace

// Level numbers count from 1 while the table counts from 0: with ten levels, 1 to 10 map to
// entries 0 to 9, and 0 or 11 gives null. The pointer leads into Levels, so it must not be kept
// across a change to that table's size.
const Level_Data* Cobalt_GameController::level() const {
    if (currentLevel < 1 || static_cast<size_t>(currentLevel) > Levels.size()) return nullptr;
    return &Levels[static_cast<size_t>(currentLevel - 1)];
}

// --- set-up ---------------------------------------------------------------------------------

void Cobalt_GameController::onEnable() {
    // The copies are taken here and not refreshed. When NextLevel raises g.CurrentLevel, this
    // object goes on describing the level it was started for.
    const GameManager& g = GameManager::Instance();
    currentLevel = g.CurrentLevel;
    currentPlayer = g.CurrentPlayer;
    StartLevel = g.CurrentLevel;
}

void Cobalt_GameController::start() {
    GameManager& g = GameManager::Instance();
    // An instance that is already set keeps its place; a second controller runs its own start
    // without replacing it.
    if (!instance) instance = this;
    // A loss still recorded in GameManager would stop the clock from counting and make the first
    // OnLevelCheck treat the new level as lost.
    g.GameStatus.reset();
    // The failure sequence and PauseGame both leave the listener paused, and RetryLevel does not
    // lift that, so a reloaded level would otherwise begin silent.
    eng::AudioListener::setPause(false);

    // InitializeLevel, SpawnPlayers and ActivateLevel dereference level() without a test of their
    // own. Returning here when it is null is what makes that valid, so this check must stay ahead
    // of them.
    const Level_Data* lvl = level();
    if (!lvl) {
        // A table without the running level is a broken scene; say so instead of reading past it.
        eng::Log::error("Level " + std::to_string(currentLevel) + " has not been defined in the inspector !");
        return;
    }
    isTimerEnabled = lvl->isTimeBased;
    if (isTimerEnabled) setActive(Game_Elements.Timer, true);

    if (!g.Initialized) RunSceneStartupStep();
    InitializeLevel();
    InitializeAudio(eng::GameObject::find("SFXController"), "FX_AudioSource");
    if (g.CurrentMode != ModeType::SpaceShipMode) {
        SpawnPlayers();
        ActivateLevel();
    } else {
        // The spaceship scene keeps every level object and places no player, but its level runs
        // all the same: without its objectives open, the player's death would read as a win.
        openLevel(*lvl);
    }
    // With FinishCount at 0 this opens the first finish point. It has to follow InitializeLevel,
    // which hides all of the level's points.
    if (!lvl->Objectives.empty()) ActivateFinishPoint();
    // The first tick has no delay, so a level of 75 seconds shows 74 as its first value, not 75.
    if (isTimerEnabled) invokeRepeating("GameTimer", 0.0, 1.0);

    Cobalt_AdsManager::ShowBanner();
    if (levelEventsReported(g.CurrentMode)) LogEvents::LevelStarted(g.CurrentMode, g.CurrentLevel);
    Cobalt_AdsManager::CheckNetworkConnection();
}

// Brings the scene to a known state: result panels, players, their controls and the level's finish
// points are all hidden, whatever was left switched on in the scene. Missing instructions,
// objectives or rewards are only logged, and the level still runs. The caller must have made sure
// that level() is not null.
void Cobalt_GameController::InitializeLevel() {
    for (auto* panel : {&Game_Elements.LevelComplete, &Game_Elements.FinalComplete, &Game_Elements.LevelFailed,
                        &Game_Elements.LoadingScreen, &Game_Elements.PauseMenu})
        setActive(*panel, false);
    for (auto& p : Players) {
        setActive(p.PlayerObject, false);
        showControls(p, false);
    }
    const Level_Data& lvl = *level();
    if (!lvl.Objectives.empty()) {
        for (size_t i = 0; i < lvl.Objectives.size(); ++i) {
            const Objectives_Info& o = lvl.Objectives[i];
            setActive(o.FinishPoint, false);
            if (o.Instruction.empty())
                eng::Log::warning("Please write insctruction for Level->" + std::to_string(GameManager::Instance().CurrentLevel) +
                                  " Objective->" + std::to_string(i + 1) + " in the inspector !");
        }
    } else {
        eng::Log::error("No Objectives have been defined in the inspector !");
    }
    // An entry without an item or without a spawn point is skipped by SetPlayerPosition, so that
    // item stays where the scene put it.
    for (const ItemSpawner& item : lvl.Items) SetPlayerPosition(item.Item.get(), item.SpawnPoint.get());
    if (lvl.GiveReward && lvl.RewardLevels.empty()) eng::Log::error("No Rewards have been defined in the inspector !");
}

// Makes a child object at the parent's place to carry the AudioSource for one-shot effects.
// Without a parent FX_AudioSource is not set here, and playEffect stays silent when it is unset.
void Cobalt_GameController::InitializeAudio(eng::GameObject* parent, const std::string& name) {
    AudioSource_Parent = parent;
    if (!parent) {
        eng::Log::warning("No SFXController in the scene: level sounds will not play");
        return;
    }
    eng::GameObject* source = eng::GameObject::create(name, parent);
    source->transform().setPositionAndRotation(parent->transform().position(), parent->transform().rotation());
    source->addComponent<eng::AudioSource>();
    FX_AudioSource = eng::GameObject::find(name);
}

// Player indices count from 0, unlike level numbers. An empty table returns quietly, as a scene
// may have no players listed; an index outside the table is logged and nobody is placed. The
// figure is moved before SwitchPlayer shows it, so it does not appear at its old place first.
void Cobalt_GameController::SpawnPlayers() {
    if (Players.empty()) return;
    if (currentPlayer >= static_cast<int>(Players.size())) {
        eng::Log::error("Player->" + std::to_string(currentPlayer) + " has not been assigned in the inspector !");
        return;
    }
    if (currentPlayer < 0) {
        eng::Log::error(std::to_string(currentPlayer) + " Index not found");
        return;
    }
    SetPlayerPosition(Players[static_cast<size_t>(currentPlayer)].PlayerObject.get(), level()->PrimaryPlayer.SpawnPoint.get());
    SwitchPlayer(currentPlayer, true);
}

// Keeps only the running level: with currentLevel 3, entry 2 is switched on and the level objects
// and player spawn points of the other entries are destroyed. Going to another level therefore
// needs a scene load, not just a new currentLevel. In start the player has already been placed by
// now, so its spawn point has been read.
void Cobalt_GameController::ActivateLevel() {
    for (size_t i = 0; i < Levels.size(); ++i) {
        Level_Data& l = Levels[i];
        if (static_cast<int>(i) == currentLevel - 1) {
            setActive(l.LevelObject, true);
        } else {
            if (l.PrimaryPlayer.SpawnPoint) eng::destroy(l.PrimaryPlayer.SpawnPoint.get());
            if (l.LevelObject) eng::destroy(l.LevelObject.get());
        }
    }
    openLevel(*level());
}

// Publishes the number of objectives still to do, which OnLevelCheck and GameTimer read back from
// GameManager; a count of 0 means the level is won. The limit is turned into seconds, so 1 minute
// and 30 seconds gives 90.
void Cobalt_GameController::openLevel(const Level_Data& lvl) {
    GameManager::Instance().Objectives = static_cast<int>(lvl.Objectives.size());
    ObjectivesLeft = GameManager::Instance().Objectives;
    LevelTime = static_cast<float>(lvl.Seconds + lvl.Minutes * 60);
}

void Cobalt_GameController::SetPlayerPosition(eng::GameObject* Player, eng::GameObject* Position) {
    if (!Player || !Position) return;
    Player->transform().setPositionAndRotation(Position->transform().position(), Position->transform().rotation());
}

// --- players -----------------------------------------------------------------------------------

void Cobalt_GameController::showControls(Player_Attributes& p, bool shown) {
    // isCanvasGroup takes precedence over isGameObject. A canvas group is only made invisible and
    // unresponsive while its object stays active; blocksRaycasts must go off too, or the unseen
    // panel would still catch touches. If the flag is set but the group is missing, nothing
    // happens, even with isGameObject set.
    if (p.isCanvasGroup) {
        if (eng::CanvasGroup* g = p._PlayerControlsGroup.get()) {
            g->alpha = shown ? 1.0f : 0.0f;
            g->interactable = shown;
            g->blocksRaycasts = shown;
        }
    } else if (p.isGameObject) {
        setActive(p._PlayerControlsObject, shown);
    }
}

// Rejects an index outside the table before touching anything, so a bad call leaves the current
// player in place.
void Cobalt_GameController::SwitchPlayer(int PlayerIndex, bool isActive) {
    if (PlayerIndex > static_cast<int>(Players.size()) - 1) {
        eng::Log::error("Player at index-> " + std::to_string(PlayerIndex) + " does not exist !");
        return;
    }
    if (PlayerIndex < 0) {
        eng::Log::error(std::to_string(PlayerIndex) + " Index not found");
        return;
    }
    // PlayerMain is still the former player at this point. With isActive false that figure stays
    // visible beside the new one. Choosing the same player again is harmless, since SwitchControls
    // and ActivatePlayer switch it back on.
    if (PlayerMain && isActive) PlayerMain->setActive(false);
    // Must be set before SwitchControls, which takes the chosen entry from currentPlayer and not
    // from an argument.
    currentPlayer = PlayerIndex;
    SwitchControls();
    ActivatePlayer(currentPlayer);
}

void Cobalt_GameController::SwitchControls() {
    // The other entries' panels are hidden before the chosen one is shown: a scene whose robots
    // share one figure and one panel (a mode's scene plays its own robot whichever was chosen)
    // must not hide the panel it has just shown.
    for (size_t i = 0; i < Players.size(); ++i)
        if (static_cast<int>(i) != currentPlayer) showControls(Players[i], false);
    if (currentPlayer < 0 || static_cast<size_t>(currentPlayer) >= Players.size()) return;
    Player_Attributes& p = Players[static_cast<size_t>(currentPlayer)];
    setActive(p.PlayerObject, true);
    showControls(p, true);
}

void Cobalt_GameController::ActivatePlayer(int PlayerIndex) {
    if (PlayerIndex < 0 || static_cast<size_t>(PlayerIndex) >= Players.size()) return;
    PlayerMain = Players[static_cast<size_t>(PlayerIndex)].PlayerObject;
    setActive(PlayerMain, true);
}

// The index is ignored: the player in PlayerMain is hidden, and only when isActive is true.
void Cobalt_GameController::DeactivatePlayer(int, bool isActive) {
    if (isActive) setActive(PlayerMain, false);
}

// --- objectives and the count-down -----------------------------------------------------------

void Cobalt_GameController::ActivateFinishPoint() {
    const Level_Data* lvl = level();
    if (!lvl || lvl->Objectives.empty()) return;
    const auto& objectives = lvl->Objectives;
    int count = static_cast<int>(objectives.size());
    if (FinishCount == 0) {
        setActive(objectives[0].FinishPoint, true);
        FinishCount = 1;
    } else if (FinishCount >= count) {
        setActive(objectives[static_cast<size_t>(count - 1)].FinishPoint, false);
    } else {
        setActive(objectives[static_cast<size_t>(FinishCount - 1)].FinishPoint, false);
        setActive(objectives[static_cast<size_t>(FinishCount)].FinishPoint, true);
        ++FinishCount;
    }
}

// One tick of the clock, repeated each second until OnLevelStatus cancels it. While TimerPaused is
// set the tick does nothing, so time, text and warning sound stay as they are.
void Cobalt_GameController::GameTimer() {
    if (TimerPaused) return;
    GameManager& g = GameManager::Instance();
    bool lost = g.GameStatus == std::optional<std::string>(GameManager::LooseStatus);
    // Counting stops on a loss and also once no objectives remain, which keeps LevelTime at the
    // moment of the win for the reward share.
    if (LevelTime >= 0.0f && !lost && g.Objectives > 0) LevelTime -= 1.0f;
    // For example, 74 seconds left gives 74 % 60 = 14 seconds and 74 / 60 = 1 minute.
    int s = static_cast<int>(LevelTime);
    seconds = s % 60;
    minutes = s / 60;
    time = eng::math::twoDigits(minutes) + ":" + eng::math::twoDigits(seconds);
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->setText(time);
    // The warning covers 15 seconds down to 1. A count that starts above zero drops by whole
    // seconds, so it meets the exact comparison with 0 in the branch below.
    if (LevelTime > 0.0f && LevelTime <= 15.0f) {
        if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        setActive(SFX_Elements.CountDown, true);
        if (g.Objectives <= 0) setActive(SFX_Elements.CountDown, false);
    } else if (LevelTime == 0.0f && !lost && g.Objectives > 0) {
        setActive(SFX_Elements.CountDown, false);
        // Recorded before GameLoose, so that a check started from inside that call already finds
        // it. OnLevelStatus uses it to pick reason 1 instead of 0, which fixes the order of the
        // first two entries in States.
        lostOnTime_ = true;
        g.GameLoose(0);
    }
}

void Cobalt_GameController::ShowInstruction() { ++FinishCount; }

void Cobalt_GameController::SetGameOverReason(int reasonIndex) {
    if (States.empty() || reasonIndex < 0 || reasonIndex >= static_cast<int>(States.size())) {
        eng::Log::error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
        return;
    }
    if (Game_Elements.GameOverReason_txt) Game_Elements.GameOverReason_txt->setText(States[static_cast<size_t>(reasonIndex)].Reason);
}

void Cobalt_GameController::DisableAudio() {
    for (auto& loop : SFX_Elements.BGMusicLoops) setActive(loop, false);
}

void Cobalt_GameController::playEffect(const std::string& clip) {
    if (clip.empty() || !FX_AudioSource) return;
    if (auto* source = FX_AudioSource->getComponent<eng::AudioSource>()) source->playOneShot(clip);
}

// The ring coins collected since the last credit go to the saved balance; the handler's count
// keeps the level's total. Paying the whole count at every check paid the same coins again
// and again.
void Cobalt_GameController::creditRingCoins() {
    // Returning before TakeUncreditedCoins matters: without a save there is nowhere to put the
    // coins, so they are not taken from the handler.
    if (!SaveData::Instance) return;
    if (Handler* h = Handler::Instance.get()) SaveData::Instance->Coins = Helper::SaturatingAdd(SaveData::Instance->Coins, h->TakeUncreditedCoins());
    Cobalt_SaveLoad::SaveProgress();
}

// --- the decision ----------------------------------------------------------------------------

void Cobalt_GameController::OnLevelCheck(int) {
    GameManager& g = GameManager::Instance();
    creditRingCoins();
    ObjectivesLeft = g.Objectives;
    const Level_Data* lvl = level();
    bool hasObjectives = lvl && !lvl->Objectives.empty();
    bool lost = g.GameStatus == std::optional<std::string>(GameManager::LooseStatus);
    if (g.Objectives >= 1 && !lost) {
        if (hasObjectives) ActivateFinishPoint();
        else eng::Log::warning("No Objectives have been defined in the inspector !");
        return;
    }
    if (g.Objectives == 0) {
        if (hasObjectives) ActivateFinishPoint();
        else eng::Log::warning("No Objectives have been defined in the inspector !");
        // The rewards are worked out from LevelTime, which no longer falls once the objective
        // count is 0.
        if (lvl && lvl->GiveReward) GiveRewards();
        DisableAudio();
        playEffect(SFX_Elements.LevelCompleteSFX);
        startRoutine(OnLevelStatus());
        return;
    }
    if (lost) {
        DisableAudio();
        playEffect(SFX_Elements.LevelFailedSFX);
        startRoutine(OnLevelStatus());
    }
}

// --- results ---------------------------------------------------------------------------------

eng::Routine Cobalt_GameController::OnLevelStatus() {
    // Ends the repeating GameTimer, so the clock cannot run out and report a loss while the result
    // is being shown.
    cancelInvoke();
    setActive(SFX_Elements.CountDown, false);
    GameManager& g = GameManager::Instance();
    if (g.GameStatus == std::optional<std::string>(GameManager::LooseStatus)) {
        // A lost level is decided again when its end arrives after the death (the kills were
        // made, then the player went down): the failure has been shown and reported already.
        if (failureShown_) co_return;
        failureShown_ = true;
        co_await eng::wait(GameLooseDelay);
        // The panel says why: a level lost on the clock must not read as a robot shot down.
        if (Game_Elements.GameOverReason_txt) SetGameOverReason(lostOnTime_ ? 1 : 0);
        setActive(Game_Elements.LevelFailed, true);
        if (levelEventsReported(g.CurrentMode)) LogEvents::LevelFailed(g.CurrentMode, g.CurrentLevel);
        co_await eng::waitRealtime(1.5);
        eng::AudioListener::setPause(true);
        co_await eng::wait(2.0);
        // Game time is stopped last, since the scaled wait before it would not finish at a time
        // scale of 0. At normal speed the panel has then been up for 1.5 + 2 = 3.5 seconds.
        eng::Time::setTimeScale(0.0f);
        Cobalt_AdsManager::HideBanner();
        Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::OnFailed, true);
        co_return;
    }
    if (iscompleted) co_return;
    // Set before the ad is offered, so another check during the ad cannot start a second
    // completion.
    iscompleted = true;
    if (Cobalt_AdsManager::IsRewardedInterstitialAvailable()) {
        // The ad answers later, so the callbacks hold a Ref and test it rather than using a bare
        // this. The first two callbacks each lead to CompleteMethod; the third only changes the
        // banners.
        eng::Ref<Cobalt_GameController> self(this);
        Cobalt_AdsManager::ShowRewardedInterstitial(
            [self] {
                if (self) self->RewardOnRewardedInterAd();
            },
            [self] {
                if (self) self->ContinueRegular();
            },
            [self] {
                if (self) self->RewardedInterAction();
            });
        co_return;
    }
    startRoutine(CompleteMethod());
}

eng::Routine Cobalt_GameController::CompleteMethod() {
    // Progress is saved ahead of the wait, so leaving during GameWinDelay does not lose the
    // unlocked level.
    UpdateLevel();
    co_await eng::wait(GameWinDelay);
    GameManager& g = GameManager::Instance();
    bool last = currentLevel == PlayableLevels;
    setActive(last ? Game_Elements.FinalComplete : Game_Elements.LevelComplete, true);
    if (levelEventsReported(g.CurrentMode)) LogEvents::LevelCompleted(g.CurrentMode, g.CurrentLevel, last);
    co_await eng::wait(2.0);
    eng::Time::setTimeScale(0.0f);
    // A player who has just watched the rewarded ad is not shown a second one.
    if (!rewardedInterShown) Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::OnComplete, true);
}

// Each counter holds the level reached in its mode and moves only when that same level is won.
// With the counter at 5, winning level 5 makes it 6, while replaying level 2 leaves it at 5. A
// repeated call changes nothing, as 6 no longer equals currentLevel. The counter is chosen by
// TransformMode, not by the CurrentMode used for the level events, and a mode without a case saves
// nothing.
void Cobalt_GameController::UpdateLevel() {
    if (!SaveData::Instance) return;
    SaveData& s = *SaveData::Instance;
    int* counter = nullptr;
    switch (GameManager::Instance().TransformMode) {
    case ModeType::CareerMode: counter = &s.Level; break;
    case ModeType::WarMode: counter = &s.WarModeLevel; break;
    case ModeType::MissionMode: counter = &s.MissionModeLevel; break;
    case ModeType::SpaceShipMode: counter = &s.SpaceshipModeLevel; break;
    case ModeType::CarMode: counter = &s.CarModeLevel; break;
    case ModeType::BikeMode: counter = &s.BikeModeLevel; break;
    case ModeType::DolphinMode: counter = &s.DolphinModeLevel; break;
    case ModeType::DroneMode: counter = &s.DroneModeLevel; break;
    case ModeType::CrocodileMode: counter = &s.CrocodileModeLevel; break;
    case ModeType::Shark: counter = &s.SharkModeLevel; break;
    default: break;
    }
    if (counter && *counter == currentLevel) {
        *counter = currentLevel + 1;
        Cobalt_SaveLoad::SaveProgress();
    }
}

void Cobalt_GameController::GiveRewards() {
    const Level_Data* lvl = level();
    if (!lvl || lvl->RewardLevels.empty()) {
        eng::Log::error("No rewards have been defined in the inspector !");
        return;
    }
    for (size_t i = 0; i < lvl->RewardLevels.size(); ++i) CalculateRewardAmount(static_cast<int>(i));
}

void Cobalt_GameController::CalculateRewardAmount(int index) {
    const Level_Data* lvl = level();
    if (!lvl || index < 0 || static_cast<size_t>(index) >= lvl->RewardLevels.size()) return;
    int total = lvl->Minutes * 60 + lvl->Seconds;
    // A level without a time limit has no remaining-time share; no band can match it.
    if (total <= 0) return;
    // The share of time left picks the band: with a limit of 2 minutes and 45 seconds left, 45 /
    // 120 gives 37.5, cut to 37. Both ends of a band count, so 30 to 37 matches and 38 to 60 does
    // not. Because of the cut, bands with whole-number limits leave no gap between 37 and 38.
    TimePerct = LevelTime / static_cast<float>(total) * 100.0f;
    int p = static_cast<int>(TimePerct);
    const Reward_Data& band = lvl->RewardLevels[static_cast<size_t>(index)];
    if (p < band.MinTime || p > band.MaxTime) return;
    for (size_t j = 0; j < band.RewardInfo.size(); ++j) {
        const Reward_Info& info = band.RewardInfo[j];
        reward = info.RewardAmount;
        eng::Log::info("Reward # " + std::to_string(j) + "-> " + std::to_string(info.RewardAmount) + " " +
                       (info.RewardType == RewardTypes::Coins ? "Coins" : "Other"));
    }
}

void Cobalt_GameController::RewardOnRewardedInterAd() {
    // Must be set before CompleteMethod starts, which reads it to leave out the interstitial.
    rewardedInterShown = true;
    // The factor 2LL makes the doubling 64-bit: 1,500,000,000 coins would give 3,000,000,000, more
    // than a 32-bit int can hold.
    if (Handler* h = Handler::Instance.get()) h->PayCoins(Helper::SaturatingAdd(0, 2LL * h->LevelEarnedCoins));
    startRoutine(CompleteMethod());
}

void Cobalt_GameController::ContinueRegular() { invoke("DelayedCompleteMethod", 0.5); }
void Cobalt_GameController::DelayedCompleteMethod() { startRoutine(CompleteMethod()); }

void Cobalt_GameController::RewardedInterAction() {
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::ShowAdaptiveBanner();
}

void Cobalt_GameController::StartCountdownPanel() {
    setActive(CountdownForRewardedInterAd, true);
    // The handle is kept so that SkipDoubleReward can stop this countdown.
    countdownRoutine_ = startRoutine(countdownStart());
}

// Counts in real time, so it also runs while game time is stopped. Three labels of one second and
// a last 0.1 second put the ad about 3.1 seconds after the start.
eng::Routine Cobalt_GameController::countdownStart() {
    for (const char* label : {"03", "02", "01"}) {
        if (CountdownText) CountdownText->setText(label);
        co_await eng::waitRealtime(1.0);
    }
    if (CountdownText) CountdownText->setText("00");
    co_await eng::waitRealtime(0.1);
    eng::Ref<Cobalt_GameController> self(this);
    Cobalt_AdsManager::ShowRewardedInterstitial(
        [self] {
            if (self) self->RewardOnRewardedInterAd();
        },
        [self] {
            if (self) self->ContinueRegular();
        },
        {});
}

void Cobalt_GameController::SkipDoubleReward() {
    // The countdown has to be stopped first; left running, it would still open the ad and its
    // callback would start CompleteMethod a second time.
    stopRoutine(countdownRoutine_);
    startRoutine(CompleteMethod());
}

void Cobalt_GameController::CloseSuccessPanel() { startRoutine(CompleteMethod()); }

// --- pause and navigation ----------------------------------------------------------------------

void Cobalt_GameController::PauseGame() {
    // Coins are credited and saved on pausing, so a player who quits from the pause menu keeps
    // them.
    creditRingCoins();
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::OnPause, true);
    eng::Time::setTimeScale(0.0f);
    eng::AudioListener::setPause(true);
}

void Cobalt_GameController::ResumeGame() {
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    Cobalt_AdsManager::ShowBanner();
}

// Unlike ResumeGame, this leaves the adaptive banner alone.
void Cobalt_GameController::ResumeObjective() {
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    Cobalt_AdsManager::ShowBanner();
}

void Cobalt_GameController::RetryLevel() {
    // The failure sequence leaves the time scale at 0, and scaled waits in the reloaded scene
    // would never end. GameManager's level number is untouched, so the same level starts again.
    eng::Time::setTimeScale(1.0f);
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    setActive(Game_Elements.LoadingScreen, true);
    eng::SceneManager::loadScene(eng::SceneManager::activeSceneBuildIndex());
    LogEvents::LeftLevel("gameplay_to_replay_level", currentLevel);
}

void Cobalt_GameController::NextLevel() {
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    // On the last playable level nothing is loaded: only the banners are hidden and game time
    // resumes.
    if (currentLevel != PlayableLevels) {
        GameManager& g = GameManager::Instance();
        g.OnLevelComplete = true;
        // Raised before the scene is loaded, because the new controller reads it in onEnable. The
        // event below uses this object's own currentLevel and so still names the level being left.
        g.CurrentLevel += 1;
        setActive(Game_Elements.LoadingScreen, true);
        eng::SceneManager::loadScene(eng::SceneManager::activeSceneName());
        LogEvents::LeftLevel("gameplay_to_next_level", currentLevel);
    }
    eng::Time::setTimeScale(1.0f);
}

void Cobalt_GameController::MainMenu() {
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    setActive(Game_Elements.LoadingScreen, true);
    // PreviousScene is not a string itself; toString supplies the name that loadScene takes.
    eng::SceneManager::loadScene(toString(PreviousScene));
    LogEvents::LeftLevel("gameplay_to_main_menu", currentLevel);
}

} // namespace game
