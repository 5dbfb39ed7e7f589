// The level controller in a small level scene built in code: set-up, objectives one after
// another, the count-down, the decision after each check, the result sequence, the counters
// and the pause and navigation actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ads/AnalyticsLog.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/FirebaseAnalytics.h"
#include "game/core/Cobalt_GameController.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "engine/ui/Button.h"
#include "game/core/DoubleCoinsOffer.h"
#include "game/player/Handler.h"
#include "SaveFolderFixture.h"

namespace game {
namespace {

// Fixture for the tests below. A test calls build(), adjusts the tables through `controller`, then
// calls begin() to wake the controller and steps the world by frames or seconds. Changes meant for
// set-up have to come before begin().
class LevelScene : public test::SaveFolderTest {
protected:
    void SetUp() override {
        // The base set-up runs before SaveProgress writes anything, and the base tear-down runs
        // last.
        test::SaveFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        // The fresh record is written out at once, so a test that reloads progress starts from
        // these values.
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::SaveProgress();
        GameManager::Instance().Initialized = true;
    }
    void TearDown() override {
        // The time scale is global and several tests end with it at 0; without this reset the next
        // test would start frozen.
        eng::Time::setTimeScale(1.0f);
        test::SaveFolderTest::TearDown();
    }

    eng::GameObject* object(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
        eng::GameObject* o = eng::GameObject::create(name, parent);
        o->setActive(active);
        return o;
    }

    // Builds the scene: one player with a control panel, `levels` levels with `objectives`
    // markers each, panels, a timer label and the sound holder; nothing is awake yet.
    Cobalt_GameController& build(int levels, int objectives, int minutes = 0, int seconds = 0) {
        // Set-up hangs its FX_AudioSource under this object, which the first test looks up by
        // path.
        object("SFXController");
        root = object("GameController");
        root->setTag("GameController");
        // Switched off before the component is added, so that the controller does not wake while
        // its tables are still empty; begin() switches it on.
        root->setActive(false);
        controller = root->addComponent<Cobalt_GameController>();
        handler = object("Handler")->addComponent<Handler>();
        Player_Attributes p;
        p.PlayerObject = object("Robot");
        p.isGameObject = true;
        p._PlayerControlsObject = object("RobotControls");
        controller->Players.push_back(p);
        // Names count from 1 while the index counts from 0, so Levels[1] is "Level2" with the
        // markers "Marker2_1", "Marker2_2" and so on.
        for (int l = 0; l < levels; ++l) {
            Level_Data d;
            d.LevelObject = object("Level" + std::to_string(l + 1), nullptr, false);
            d.PrimaryPlayer.SpawnPoint = object("Spawn" + std::to_string(l + 1));
            // The x position tells the spawn points apart: level 1 stands at x = 0, level 2 at x =
            // 1.
            d.PrimaryPlayer.SpawnPoint->transform().setPosition({float(l), 0.0f, 5.0f});
            for (int o = 0; o < objectives; ++o)
                d.Objectives.push_back({object("Marker" + std::to_string(l + 1) + "_" + std::to_string(o + 1)), "Reach the marker"});
            // A level is timed when its total is above zero: build(1, 1) has no clock, build(1, 1,
            // 0, 20) has one of 20 seconds.
            d.isTimeBased = minutes * 60 + seconds > 0;
            d.Minutes = minutes;
            d.Seconds = seconds;
            controller->Levels.push_back(d);
        }
        auto& e = controller->Game_Elements;
        e.LevelComplete = object("LevelComplete");
        e.FinalComplete = object("FinalComplete");
        e.LevelFailed = object("LevelFailed");
        e.PauseMenu = object("PauseMenu");
        e.LoadingScreen = object("LoadingScreen");
        // Starts hidden, so a test that finds it active knows that set-up showed it for a timed
        // level.
        e.Timer = object("Timer", nullptr, false);
        e.Timer_txt = object("TimerText")->addComponent<eng::Text>();
        controller->SFX_Elements.CountDown = object("CountDown", nullptr, false);
        controller->SFX_Elements.BGMusicLoops.emplace_back(object("Music"));
        controller->SFX_Elements.LevelCompleteSFX = "coin";
        // One second for both delays; the waits of 0.9, 1.1 and 1.2 seconds in the tests are
        // chosen around this value.
        controller->GameWinDelay = 1.0f;
        controller->GameLooseDelay = 1.0f;
        return *controller;
    }

    // Wakes the controller with whatever the test has put in its tables, then runs one frame.
    // Objects that set-up destroys are still there until the following frame.
    void begin() {
        root->setActive(true);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
    // Rounds to the nearest whole frame, so 0.9 s is 54 steps and 1.1 s is 66. The steps are the
    // same length when the time scale is 0.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Looks among inactive objects too and takes the parents into account. A name that does not
    // exist also gives false, so a misspelt path would pass an EXPECT_FALSE.
    bool active(const std::string& path) {
        eng::GameObject* o = eng::GameObject::findByPath(path, true);
        return o && o->activeInHierarchy();
    }
    // Swaps in a new record and loads it from disk, so coins that were added but not saved do not
    // count. Calling it therefore drops unsaved changes, and pointers to the earlier record no
    // longer refer to the current one.
    int savedCoins() {
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::LoadProgress();
        return SaveData::Instance->Coins;
    }

    // Owns the objects that the raw pointers below refer to; unloading its scene leaves those
    // pointers stale until build() sets them again.
    eng::World world;
    eng::GameObject* root = nullptr;
    Cobalt_GameController* controller = nullptr;
    Handler* handler = nullptr;
};

TEST_F(LevelScene, SetUpPlacesThePlayerKeepsOnlyTheCurrentLevelAndShowsTheFirstMarker) {
    // The manager counts levels from 1, so this picks Levels[1].
    GameManager::Instance().CurrentLevel = 2;
    build(3, 2);
    eng::LogCapture log;
    begin();
    frames(1); // the other levels go at the end of the set-up frame
    EXPECT_TRUE(active("Level2"));
    // The search includes inactive objects, so a null result means the level was destroyed and not
    // just hidden.
    EXPECT_EQ(eng::GameObject::findByPath("Level1", true), nullptr);
    EXPECT_EQ(eng::GameObject::findByPath("Spawn3", true), nullptr);
    EXPECT_TRUE(active("Robot"));
    EXPECT_TRUE(active("RobotControls"));
    // Level 2 has index 1, which build() turned into the spawn point (1, 0, 5).
    EXPECT_EQ(eng::GameObject::find("Robot")->transform().position(), glm::vec3(1.0f, 0.0f, 5.0f));
    EXPECT_TRUE(active("Marker2_1"));
    EXPECT_FALSE(active("Marker2_2"));
    for (const char* panel : {"LevelComplete", "FinalComplete", "LevelFailed", "PauseMenu", "LoadingScreen"}) EXPECT_FALSE(active(panel)) << panel;
    EXPECT_EQ(GameManager::Instance().Objectives, 2);
    EXPECT_TRUE(active("SFXController/FX_AudioSource"));
    EXPECT_EQ(Cobalt_GameController::instance.get(), controller);
}

TEST_F(LevelScene, ObjectivesShowOneAfterAnotherAndTheLastWinsTheLevel) {
    GameManager::Instance().TransformMode = ModeType::WarMode;
    // Six levels keep level 1 from being the last one, which would show FinalComplete instead.
    build(6, 2);
    begin();
    // The first report takes the open objectives from two to one, which moves the marker on; the
    // second leaves none and wins the level.
    GameManager::Instance().TaskComplete();
    EXPECT_FALSE(active("Marker1_1"));
    EXPECT_TRUE(active("Marker1_2"));
    EXPECT_FALSE(active("LevelComplete"));
    GameManager::Instance().TaskComplete();
    EXPECT_FALSE(active("Marker1_2"));
    EXPECT_FALSE(active("Music")) << "the music stops on the win";
    EXPECT_EQ(SaveData::Instance->WarModeLevel, 2) << "the counter moves on at once";
    // 0.9 s is just short of the one-second GameWinDelay, and the further 0.2 s goes just past it.
    seconds(0.9);
    EXPECT_FALSE(active("LevelComplete"));
    seconds(0.2);
    EXPECT_TRUE(active("LevelComplete")) << "after GameWinDelay";
    EXPECT_FALSE(active("FinalComplete"));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    seconds(2.1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the game freezes behind the panel";
    // Reloading into a new record proves that the 2 comes from the file and not from memory.
    SaveData::Instance = std::make_shared<SaveData>();
    Cobalt_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->WarModeLevel, 2) << "and it was saved";

    // A second win report replays nothing of the result.
    GameManager::Instance().TaskComplete();
    // The time scale is still 0 here, so these frames pass in a frozen game.
    frames(10);
    EXPECT_TRUE(active("LevelComplete"));
}

TEST_F(LevelScene, TheLastLevelShowsTheFinalPanel) {
    // Level 6 of 6 is the last, so the win takes the FinalComplete branch and NextLevel has
    // nowhere to go.
    GameManager::Instance().CurrentLevel = 6;
    build(6, 1);
    begin();
    GameManager::Instance().TaskComplete();
    seconds(1.2);
    EXPECT_TRUE(active("FinalComplete"));
    EXPECT_FALSE(active("LevelComplete"));
    controller->NextLevel();
    EXPECT_FALSE(active("LoadingScreen")) << "no next level after the last";
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 6);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(LevelScene, TheCountDownTurnsRedInTheLastFifteenSecondsAndLosesTheLevelAtZero) {
    build(1, 1, 0, 20);
    begin();
    EXPECT_TRUE(active("Timer"));
    eng::Text* label = controller->Game_Elements.Timer_txt.get();
    // The first tick takes the label from 20 to 19 at once, so n seconds later it reads 19 - n: 16
    // after three seconds and 15 after four.
    frames(1);
    EXPECT_EQ(label->text, "00:19") << "the first tick comes at once (on the next frame)";
    seconds(3.0);
    EXPECT_EQ(label->text, "00:16");
    EXPECT_NE(label->color, glm::vec4(1, 0, 0, 1));
    seconds(1.0);
    EXPECT_EQ(label->text, "00:15");
    // Fifteen itself is already red, while 16 was not; the count-down sound starts at the same
    // tick.
    EXPECT_EQ(label->color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(active("CountDown"));

    GameManager::Instance().PauseTimer();
    seconds(5.0);
    EXPECT_EQ(label->text, "00:15") << "a paused timer keeps its value";
    GameManager::Instance().ResumeTimer();
    // The pause cost no time, so the remaining 15 seconds bring the label to exactly 00:00 and the
    // status to the loss.
    seconds(15.0);
    EXPECT_EQ(label->text, "00:00");
    EXPECT_EQ(GameManager::Instance().GameStatus, std::optional<std::string>("Loose"));
    EXPECT_FALSE(active("CountDown"));
    // Just past the one-second GameLooseDelay that starts when the clock runs out.
    seconds(1.1);
    EXPECT_TRUE(active("LevelFailed"));
    // The freeze and the audio pause come later than the panel, so the test waits on before
    // checking them.
    seconds(1.5 + 2.1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(eng::AudioListener::pause());
}

TEST_F(LevelScene, WinningBeforeTheEndStopsTheCountDown) {
    build(1, 1, 0, 20);
    begin();
    seconds(2.0);
    GameManager::Instance().TaskComplete();
    // A copy of the text, not a reference; otherwise the comparison five seconds later would
    // compare the label with itself.
    std::string shown = controller->Game_Elements.Timer_txt->text;
    seconds(5.0);
    EXPECT_EQ(controller->Game_Elements.Timer_txt->text, shown);
}

// A win raises the counter when the level played equals it: level 3 with counter 3 gives 4, while
// replaying level 2 with counter 4 leaves 4. A win in another mode leaves the car counter alone.
TEST_F(LevelScene, TheModesCounterMovesOnlyWhenTheNewestLevelIsWon) {
    const struct {
        ModeType mode;
        int level;
        int counterBefore;
        int counterAfter;
    } cases[] = {
        {ModeType::CarMode, 3, 3, 4},
        {ModeType::CarMode, 2, 4, 4},
        {ModeType::FlyMode, 1, 1, 1},
    };
    for (const auto& c : cases) {
        eng::World w;
        GameManager::Instance().TransformMode = c.mode;
        SaveData::Instance->CarModeLevel = c.counterBefore;
        auto* ctrl = eng::GameObject::create("C")->addComponent<Cobalt_GameController>();
        // Set by hand because UpdateLevel is called directly here, with no level table and no
        // begin().
        ctrl->currentLevel = c.level;
        ctrl->UpdateLevel();
        EXPECT_EQ(SaveData::Instance->CarModeLevel, c.mode == ModeType::CarMode ? c.counterAfter : c.counterBefore);
        // Both counters are 1 in a fresh record, so a sum of 2 means that neither moved.
        EXPECT_EQ(SaveData::Instance->Level + SaveData::Instance->WarModeLevel, 2) << "no other counter moves";
    }
}

TEST_F(LevelScene, RewardBandsMatchTheShareOfTimeLeft) {
    build(1, 1, 2, 0);
    Level_Data& l = controller->Levels[0];
    l.GiveReward = true;
    // The bands are percentages of time left with both ends included. Of the level's 120 seconds
    // 90 remain, which is 75%: the top edge of the first band and just below the second.
    l.RewardLevels = {{50, 75, {{RewardTypes::Coins, 100}}}, {76, 100, {{RewardTypes::Other, 7}}}};
    begin();
    // Written after begin(), since set-up fills in the full time of the level.
    controller->LevelTime = 90.0f;
    eng::LogCapture log;
    int coinsBefore = SaveData::Instance->Coins;
    controller->GiveRewards();
    EXPECT_FLOAT_EQ(controller->TimePerct, 75.0f);
    EXPECT_TRUE(log.contains("Reward # 0-> 100 Coins"));
    EXPECT_FALSE(log.mentions("Other"));
    EXPECT_EQ(SaveData::Instance->Coins, coinsBefore) << "the table grants nothing by itself";
}

TEST_F(LevelScene, SwitchingToAPlayerThatDoesNotExistChangesNothing) {
    build(1, 1);
    Player_Attributes second;
    second.PlayerObject = object("Robot2");
    second.isGameObject = true;
    second._PlayerControlsObject = object("Robot2Controls");
    controller->Players.push_back(second);
    begin();
    eng::LogCapture log;
    // Two players have the indexes 0 and 1, so 2 is one past the end: the call logs an error and
    // leaves the current player and panels as they were.
    controller->SwitchPlayer(2, true);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Player at index-> 2 does not exist !"));
    EXPECT_EQ(controller->currentPlayer, 0);
    EXPECT_TRUE(active("Robot"));
    // The same call with a valid index swaps both the figure and its control panel.
    controller->SwitchPlayer(1, true);
    EXPECT_FALSE(active("Robot"));
    EXPECT_TRUE(active("Robot2"));
    EXPECT_TRUE(active("Robot2Controls"));
    EXPECT_FALSE(active("RobotControls"));
}

// A mode's scene plays its own robot whichever robot was chosen: every entry is the one figure
// and its one panel, and the chosen entry (not the last) decides whether the panel shows.
TEST_F(LevelScene, EntriesSharingOneRobotAndPanelLeaveThemShownWhicheverEntryIsChosen) {
    GameManager::Instance().CurrentPlayer = 1; // an entry with others after it
    build(1, 1);
    // Has to be a copy, because assign() must not be given a reference to an element of the vector
    // it is replacing.
    const Player_Attributes shared = controller->Players[0];
    // Entries 2 and 3 come after the chosen entry 1. Hiding the panel of each entry that was not
    // chosen, in order, would end with the shared panel hidden.
    controller->Players.assign(4, shared);
    begin();
    // The controller took the choice at set-up, so changing the manager's value now leaves
    // currentPlayer at 1.
    GameManager::Instance().CurrentPlayer = 0;
    EXPECT_EQ(controller->currentPlayer, 1);
    EXPECT_TRUE(active("Robot"));
    EXPECT_TRUE(active("RobotControls")) << "the entries after the chosen one share its panel";
}

TEST_F(LevelScene, EachRingCoinIsCreditedOnceHoweverOftenTheLevelIsPausedOrChecked) {
    build(1, 2);
    begin();
    int start = savedCoins();
    // A running total for the level, not an amount still to pay. The controller has to remember
    // what it has paid, because this number is not cleared.
    Handler::Instance->Coins = 10;
    controller->PauseGame();
    controller->ResumeGame();
    controller->PauseGame();
    controller->ResumeGame();
    EXPECT_EQ(savedCoins(), start + 10) << "pausing twice with 10 ring coins adds 10";
    // The total rises from 10 to 15, so just 5 more are due: the first check pays them and the
    // second finds nothing new.
    Handler::Instance->Coins = 15;
    GameManager::Instance().TaskComplete();
    GameManager::Instance().TaskComplete();
    EXPECT_EQ(savedCoins(), start + 15) << "two objectives pay the rings once";
    EXPECT_EQ(Handler::Instance->Coins, 15) << "the level still shows its total";
}

TEST_F(LevelScene, TheSpaceshipModeKeepsEveryLevelObjectAndPlacesNoPlayer) {
    // This mode is read from CurrentMode, while the level counters in the tests above go by
    // TransformMode.
    GameManager::Instance().CurrentMode = ModeType::SpaceShipMode;
    build(3, 1);
    begin();
    // The extra frame is the one in which the other levels would have gone, so Level2 being found
    // afterwards shows that it was kept.
    frames(1);
    EXPECT_NE(eng::GameObject::findByPath("Level2", true), nullptr);
    EXPECT_FALSE(active("Robot"));
    EXPECT_TRUE(active("Marker1_1"));
    // The level runs: its objective is open, so a death is a loss and not a win.
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    GameManager::Instance().GameLoose(0);
    seconds(3.0);
    EXPECT_TRUE(active("LevelFailed"));
    EXPECT_FALSE(active("LevelComplete"));
}

// The failure panel says why the level ended: the clock, or the player going down.
struct LossCase {
    const char* name;
    // True lets a two-second clock run out; false builds a level without a clock and reports the
    // death by hand.
    bool onTheClock;
    const char* says;
};

class FailureReason : public LevelScene, public ::testing::WithParamInterface<LossCase> {};

TEST_P(FailureReason, ThePanelSaysWhyTheLevelWasLost) {
    const LossCase& c = GetParam();
    build(1, 1, 0, c.onTheClock ? 2 : 0);
    // The position in this list is the reason's index: a death reported with 0 shows the first
    // entry, and the clock running out shows the second.
    controller->States = {{"Cross", "Shot down"}, {"Pause", "Out of time"}};
    eng::Text* reason = object("Reason")->addComponent<eng::Text>();
    controller->Game_Elements.GameOverReason_txt = reason;
    begin();
    if (!c.onTheClock) GameManager::Instance().GameLoose(0);
    // Long enough for the slower case: the two-second clock, then the one-second GameLooseDelay.
    seconds(4.0);
    EXPECT_TRUE(active("LevelFailed"));
    EXPECT_EQ(reason->text, c.says);
}

// The case's name becomes part of the test's name, so it may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Losses, FailureReason,
                         ::testing::Values(LossCase{"OnTheClock", true, "Out of time"}, LossCase{"ByADeath", false, "Shot down"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A doubled reward paid while the won panel is up is part of what the level paid, and the
// offer is made once.
TEST_F(LevelScene, TheDoubledRewardIsCountedInTheLevelsPaidCoinsAndItsOfferGoes) {
    build(1, 1);
    eng::GameObject* offer = object("DoubleCoins");
    offer->addComponent<eng::Button>();
    offer->addComponent<DoubleCoinsOffer>();
    begin();
    // Has to be read before the kill, because savedCoins() replaces the record in memory.
    const int start = savedCoins();
    handler->Reward(); // a kill: 15 paid, 50 to the level's double-coins figure
    EXPECT_EQ(handler->PaidCoins, 15);
    // Pays twice the double-coins figure, 2 x 50 = 100, on top of the 15 already paid for the
    // kill.
    controller->RewardOnRewardedInterAd();
    EXPECT_EQ(savedCoins(), start + 15 + 100);
    EXPECT_EQ(handler->PaidCoins, 15 + 100);
    // The offer notices the payment on its next update, so it is still showing right after the
    // call.
    EXPECT_TRUE(offer->activeSelf());
    frames(1);
    EXPECT_FALSE(offer->activeSelf()) << "the level's coins are doubled once";
}

// A level table with gaps still plays as far as it can, and each gap is named in the log with
// the text the level designer searches for.
TEST_F(LevelScene, GapsInTheLevelTableAreNamedInTheLogAndTheLevelGoesOn) {
    struct Case {
        const char* what;
        int objectives;
        bool blankInstruction, rewardWithoutBands;
        eng::LogLevel level;
        const char* line;
    } cases[] = {
        {"an objective without its text", 2, true, false, eng::LogLevel::Warning,
         "Please write insctruction for Level->1 Objective->2 in the inspector !"},
        {"a level without objectives", 0, false, false, eng::LogLevel::Error, "No Objectives have been defined in the inspector !"},
        {"a rewarded level without bands", 1, false, true, eng::LogLevel::Error, "No Rewards have been defined in the inspector !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the objectives and status the previous case left behind; the flag that SetUp() had
        // set must then be set again.
        GameManager::ResetForTests();
        GameManager::Instance().Initialized = true;
        build(1, c.objectives);
        Level_Data& lvl = controller->Levels[0];
        // Index 1 is reported as "Objective->2", since the log counts levels and objectives from
        // 1.
        if (c.blankInstruction) lvl.Objectives[1].Instruction.clear();
        lvl.GiveReward = c.rewardWithoutBands;
        // Opened before begin(), because the gaps are reported during set-up.
        eng::LogCapture log;
        begin();
        EXPECT_TRUE(log.contains(c.level, c.line));
        // Counted before the win: the case without objectives logs the same text again at the
        // check, as a warning, which would make it 2.
        EXPECT_EQ(log.count(c.line), 1) << "named once, at set-up";
        EXPECT_TRUE(active("Robot")) << "the level is set up all the same";
        // The win still comes: the bands are looked for again (and missed), the objectives too.
        for (int i = 0; i < std::max(c.objectives, 1); ++i) GameManager::Instance().TaskComplete();
        seconds(1.2);
        EXPECT_TRUE(active("LevelComplete"));
        if (c.objectives == 0) {
            EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "No Objectives have been defined in the inspector !")) << "and at the check";
        }
        // The text differs from the set-up line by its small "r", so this match cannot come from
        // the message logged at set-up.
        if (c.rewardWithoutBands) {
            EXPECT_TRUE(log.contains(eng::LogLevel::Error, "No rewards have been defined in the inspector !"));
        }
        eng::Time::setTimeScale(1.0f);
        // Clears this case's objects, so that the next build() does not leave two objects of each
        // name for the path searches to choose from.
        world.unloadActiveScene();
    }
    build(1, 1);
    controller->States = {{"Cross", "Shot down"}, {"Pause", "Out of time"}};
    begin();
    // Opened after begin(), so the final count of errors covers just the SetGameOverReason calls.
    eng::LogCapture log;
    // With two reasons the valid indexes are 0 and 1; this one is just past the end and the next
    // just before the start. Each logs an error, while index 1 adds none.
    controller->SetGameOverReason(2);
    controller->SetGameOverReason(-1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Game over reason for index 2 does not exist !"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Game over reason for index -1 does not exist !"));
    controller->SetGameOverReason(1);
    EXPECT_EQ(log.count(eng::LogLevel::Error), 2);
}

// The 3-2-1 before the double-coins video counts in real time, behind a frozen game, and SKIP
// stops it where it is and goes on to the won panel.
TEST_F(LevelScene, TheDoubleCoinsCountDownRunsWhileTheGameIsFrozenAndSkipStopsIt) {
    build(1, 1);
    // Differs from the timer's sound object "CountDown" in the case of one letter; the two are
    // separate objects.
    controller->CountdownForRewardedInterAd = object("Countdown", nullptr, false);
    eng::Text* count = object("Count")->addComponent<eng::Text>();
    controller->CountdownText = count;
    begin();
    eng::Time::setTimeScale(0.0f);
    controller->StartCountdownPanel();
    EXPECT_TRUE(active("Countdown"));
    std::vector<std::string> shown;
    // Samples the label before each step and keeps it when it changes, so the "03" set by the call
    // itself is caught. The result shows the order as well as the values, over four seconds of
    // frames.
    for (int i = 0; i < 4 * 60; ++i) {
        if (shown.empty() || shown.back() != count->text) shown.push_back(count->text);
        frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"03", "02", "01", "00"}));

    controller->StartCountdownPanel();
    // Halfway through the second in which "02" shows, so the stop does not fall on a tick.
    seconds(1.5);
    ASSERT_EQ(count->text, "02");
    controller->SkipDoubleReward();
    // Enough time for a count-down that was still running to reach "00".
    seconds(3.0);
    EXPECT_EQ(count->text, "02") << "the count-down stopped";
    EXPECT_EQ(SaveData::Instance->WarModeLevel, 2) << "the won sequence ran: the counter moved on";
}

// The kills were made and the player went down in the three seconds before the level's end:
// the end's check takes the won branch, and the failure already on the screen is neither shown
// nor reported a second time.
TEST_F(LevelScene, ALevelEndArrivingAfterTheDeathFailsTheLevelOnce) {
    // The WarMode counter is checked at the end, and the expected events carry this mode's
    // "careermode" names.
    GameManager::Instance().CurrentMode = ModeType::WarMode;
    build(1, 1);
    eng::GameObject::create("Analytics")->addComponent<FirebaseAnalytics>();
    begin();
    seconds(0.3); // the analytics client is ready
    GameManager::Instance().GameLoose(0);
    // Still inside the one-second GameLooseDelay, so the win report arrives while the loss is
    // being carried out.
    seconds(0.5);
    GameManager::Instance().TaskComplete();
    // Leaves room for both result sequences to finish, so a second panel or a second report would
    // have appeared by now.
    seconds(6.0);
    EXPECT_TRUE(active("LevelFailed"));
    EXPECT_FALSE(active("LevelComplete"));
    EXPECT_EQ(SaveData::Instance->WarModeLevel, 1) << "a lost level opens nothing";
    std::vector<std::string> events;
    std::ifstream in(AnalyticsLog::filePath());
    // The log holds one JSON object per line, and just the names are kept. Comparing the whole
    // list also catches a repeated failure or an added win event.
    for (std::string line; std::getline(in, line);) events.push_back(eng::json::parse(line)["name"]);
    EXPECT_EQ(events, (std::vector<std::string>{"careermode_gameplay_1_started", "careermode_gameplay_1_failed"}));
}

} // namespace
} // namespace game
