/*
 * Checks how the session object passes game events on to the level controller of the current
 * scene, and how scene startup brings in saved progress. The fixture installs a finder that
 * returns whatever controller the test currently points to, and a fake controller records what it
 * is told. Tests call the manager, then compare those records with the manager's own fields. The
 * startup tests work on a real save file in the folder provided by the base fixture.
 */
#include "SaveFolderFixture.h"

#include "game/core/SceneStartup.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::test {
namespace {

// Records what reaches the level controller, and the session state it saw at each check.
struct FakeLevelController : ILevelController {
    std::vector<int> objectivesAtCheck;
    std::vector<std::optional<std::string>> statusAtCheck;
    std::vector<std::pair<int, bool>> switches;
    std::vector<bool> timerPaused;

    // Reads the manager from inside the callback, so the records show whether a field was changed
    // before or after the check was called.
    void OnLevelCheck() override {
        objectivesAtCheck.push_back(GameManager::Instance().Objectives);
        statusAtCheck.push_back(GameManager::Instance().GameStatus);
    }
    void SwitchPlayer(int index, bool active) override { switches.emplace_back(index, active); }
    void SetTimerPaused(bool paused) override { timerPaused.push_back(paused); }
};

class GameManagerTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // The lambda reads the pointer at each lookup, so a test changes scenes by assigning
        // current, without installing a new finder.
        setLevelControllerFinder([this] { return current; });
    }
    // Only the address of controller is taken here, before that member is constructed; nothing is
    // called through it until a test runs.
    ILevelController* current = &controller;
    FakeLevelController controller;
};

// Starting from 2, the three calls leave 1, 0 and 0: the third cannot push the count below zero
// but still triggers a check.
TEST_F(GameManagerTest, TaskCompleteCountsDownToZeroAndChecksEveryTime) {
    GameManager& gm = GameManager::Instance();
    gm.Objectives = 2;
    gm.TaskComplete();
    gm.TaskComplete();
    gm.TaskComplete();
    EXPECT_EQ(gm.Objectives, 0);
    // The count is lowered before the check runs, so the controller sees the new value.
    EXPECT_EQ(controller.objectivesAtCheck, (std::vector<int>{1, 0, 0}));
}

// The status left by the first loss is what marks later calls as repeats. Three calls therefore
// give one check and two warnings, whatever argument the repeats carry.
TEST_F(GameManagerTest, GameLooseLosesOnceAndWarnsOnRepeats) {
    GameManager& gm = GameManager::Instance();
    eng::LogCapture log;
    gm.GameLoose(0);
    gm.GameLoose(0);
    gm.GameLoose(3);
    EXPECT_EQ(gm.GameStatus, std::optional<std::string>("Loose"));
    ASSERT_EQ(controller.statusAtCheck.size(), 1u);
    EXPECT_EQ(controller.statusAtCheck[0], std::optional<std::string>("Loose"));
    EXPECT_EQ(log.count("Game loose being called multiple times !"), 2);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Game loose being called multiple times !"));

    // A new level clears the status; the next loss counts again.
    gm.GameStatus.reset();
    gm.GameLoose(0);
    EXPECT_EQ(controller.statusAtCheck.size(), 2u);
}

// Pausing is forwarded as true and resuming as false. UpdateInventory leaves no trace in the
// records, and none of these calls triggers a level check.
TEST_F(GameManagerTest, PlayerSwitchAndTimerAreForwarded) {
    GameManager& gm = GameManager::Instance();
    gm.SwitchPlayer(2, false);
    gm.SwitchPlayer(0, true);
    gm.PauseTimer();
    gm.ResumeTimer();
    gm.UpdateInventory();
    EXPECT_EQ(controller.switches, (std::vector<std::pair<int, bool>>{{2, false}, {0, true}}));
    EXPECT_EQ(controller.timerPaused, (std::vector<bool>{true, false}));
    EXPECT_TRUE(controller.objectivesAtCheck.empty());
}

// The count runs from 3 to 2 to 1 in one session while each controller sees only its own step. A
// manager that kept the first pointer would send both to the old scene.
TEST_F(GameManagerTest, TheControllerIsLookedUpAtEachCall) {
    FakeLevelController next;
    GameManager& gm = GameManager::Instance();
    gm.Objectives = 3;
    gm.TaskComplete();
    current = &next; // the next level scene has its own controller
    gm.TaskComplete();
    EXPECT_EQ(controller.objectivesAtCheck, (std::vector<int>{2}));
    EXPECT_EQ(next.objectivesAtCheck, (std::vector<int>{1}));
}

TEST_F(GameManagerTest, WithoutAControllerCallsOnlyChangeTheSessionState) {
    current = nullptr; // a menu scene
    GameManager& gm = GameManager::Instance();
    gm.Objectives = 1;
    eng::LogCapture log;
    gm.TaskComplete();
    gm.GameLoose(0);
    gm.SwitchPlayer(1, true);
    gm.PauseTimer();
    gm.ResumeTimer();
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(gm.GameStatus, std::optional<std::string>("Loose"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(controller.objectivesAtCheck.empty());
    EXPECT_TRUE(controller.switches.empty());
    EXPECT_TRUE(controller.timerPaused.empty());

    // The default lookup finds no controller either.
    setLevelControllerFinder({});
    EXPECT_EQ(findLevelController(), nullptr);
}

// The reset works in place: the address stays the same, so references taken before it, like gm
// here, remain valid and show the initial values.
TEST_F(GameManagerTest, ResetGivesTheInitialSessionOfALaunch) {
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = 9;
    gm.TransformMode = ModeType::BikeMode;
    gm.GameStatus = "Loose";
    gm.Sound = false;
    gm.Initialized = true;
    GameManager::ResetForTests();
    EXPECT_EQ(&GameManager::Instance(), &gm);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentEnvironment, 1);
    EXPECT_EQ(gm.CurrentMode, ModeType::CareerMode);
    EXPECT_EQ(gm.TransformMode, ModeType::WarMode);
    EXPECT_EQ(gm.currentGameState, GameState::PLAYING);
    EXPECT_FALSE(gm.GameStatus.has_value());
    EXPECT_TRUE(gm.Sound);
    EXPECT_TRUE(gm.isCareerFirstSession);
    EXPECT_TRUE(gm.isSpaceshipFirstSession);
    EXPECT_FALSE(gm.Initialized);
}

TEST_F(GameManagerTest, SceneStartupLoadsTheProgressOncePerRun) {
    // An earlier run left progress behind.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Coins = 640;
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // Drops the progress held in memory, so the 640 coins expected below can only come from the
    // file.
    SaveData::Instance.reset();

    RunSceneStartupStep();
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_EQ(SaveData::Instance->Coins, 640);
    EXPECT_TRUE(GameManager::Instance().Initialized);

    // Later scenes must not reload over what this run has changed.
    const auto live = SaveData::Instance;
    // The file still says 640, so a second load would show up as a changed amount or as a
    // different object behind the shared pointer.
    live->Coins = 700;
    eng::LogCapture log;
    RunSceneStartupStep();
    EXPECT_EQ(SaveData::Instance, live);
    EXPECT_EQ(SaveData::Instance->Coins, 700);
    EXPECT_TRUE(log.lines().empty());
}

// With no earlier save, startup has to create both the progress in memory and the file, and still
// mark the session as initialized.
TEST_F(GameManagerTest, SceneStartupOnAFirstLaunchCreatesTheFile) {
    RunSceneStartupStep();
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_TRUE(GameManager::Instance().Initialized);
}

} // namespace
} // namespace game::test
